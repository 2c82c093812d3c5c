// The shared dialect rewritten for the server engine, statement by statement.
#include <gtest/gtest.h>

#include "platform/db/PgDriver.h"

namespace {

using platform::db::PgNames;
using platform::db::RewritePgDialect;

PgNames Names() {
  PgNames n;
  for (const QString& name : {"书籍资料", "ID", "中图分类", "选中", "书籍名称", "标准ISBN",
                              "出版社", "ISBN", "借阅日期", "id_text", "Image"}) {
    n.spelling.insert(name.toLower(), name);
  }
  n.booleanColumns.insert("选中");
  return n;
}

TEST(PgDialect, RewritesStatementsOfTheSharedDialect) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // names: brackets, ASCII case folded onto the schema's spelling, unknown names kept
      {"select * from [书籍资料] where [id]=1", R"(select * from "书籍资料" where "ID"=1)"},
      {"select ID, id, [Id] from 书籍资料", R"(select "ID", "ID", "ID" from 书籍资料)"},
      {"select 标准isbn from [书籍资料] A", R"(select "标准ISBN" from "书籍资料" A)"},
      {"select [数量] from t", R"(select "数量" from t)"},
      {"select [F].row_id, * from [书籍资料] F", R"(select "f".row_id, * from "书籍资料" F)"},
      {"select image from [书籍资料]", R"(select "Image" from "书籍资料")"},
      // top N at the end of its own select
      {"select top 3 * from [书籍资料] order by id",
       R"(select * from "书籍资料" order by "ID" LIMIT 3)"},
      {"select distinct top 5 [中图分类] from [书籍资料]",
       R"(select distinct "中图分类" from "书籍资料" LIMIT 5)"},
      {"select top 10 * from [书籍资料] where 1=1 and id>(select max(id) from (select top 20 id "
       "from [书籍资料] F order by id) A ) order by id",
       R"(select * from "书籍资料" where 1=1 and "ID">(select max("ID") from (select "ID" from "书籍资料" F order by "ID" LIMIT 20) A ) order by "ID" LIMIT 10)"},
      // date parts
      {"select * from [书籍资料] where year([借阅日期])=2024 and month(借阅日期)=(1)",
       R"(select * from "书籍资料" where CAST(EXTRACT(YEAR FROM "借阅日期") AS integer)=2024 and CAST(EXTRACT(MONTH FROM 借阅日期) AS integer)=(1))"},
      // like: case-insensitive on the column's text; a backslash in the pattern is a plain
      // character, as in the embedded file, unless the statement names its own escape
      {"select * from [书籍资料] where [书籍名称] like '%abc%'",
       R"(select * from "书籍资料" where CAST("书籍名称" AS text) ILIKE '%abc%' ESCAPE '')"},
      {"select * from [书籍资料] where [书籍资料].[ISBN] not like 'x%'",
       R"(select * from "书籍资料" where CAST("书籍资料"."ISBN" AS text) not ILIKE 'x%' ESCAPE '')"},
      {"select top 3 * from [书籍资料] where (ISBN like '%'+?+'%' or [书籍名称] like ?) and id>1 order by id",
       R"(select * from "书籍资料" where (CAST("ISBN" AS text) ILIKE '%'+?+'%' ESCAPE '' or CAST("书籍名称" AS text) ILIKE ? ESCAPE '') and "ID">1 order by "ID" LIMIT 3)"},
      {"select * from [书籍资料] where ISBN like ? escape '\\' ",
       R"(select * from "书籍资料" where CAST("ISBN" AS text) ILIKE ? escape '\' )"},
      // Boolean literals of the server mode
      {"update [书籍资料] set [选中]=1 where [选中] = 0",
       R"(update "书籍资料" set "选中"=true where "选中" = false)"},
      {"update [书籍资料] set [选中]=true", R"(update "书籍资料" set "选中"=true)"},
      {"select * from [书籍资料] where id=1", R"(select * from "书籍资料" where "ID"=1)"},
      // quoted text is never touched; ? placeholders stay
      {"select * from [书籍资料] where [书籍名称]='[id] top 3 like' and id=?",
       R"(select * from "书籍资料" where "书籍名称"='[id] top 3 like' and "ID"=?)"},
      {"select * from [书籍资料] where [借阅日期]<#2024-01-02#",
       R"(select * from "书籍资料" where "借阅日期"<'2024-01-02')"},
      {"select left([中图分类],3) from [书籍资料]", R"(select left("中图分类",3) from "书籍资料")"},
  };
  const PgNames names = Names();
  for (const auto& c : cases) {
    EXPECT_EQ(RewritePgDialect(QString::fromUtf8(c.in), names), QString::fromUtf8(c.out)) << c.in;
  }
}

}  // namespace
