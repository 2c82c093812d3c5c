/*
 * Holds the fixed table that ties each rights column to menu items; it is built on the first call
 * and then shared by reference.
 */
#include "shell/Rights.h"

namespace shell {

const std::vector<Right>& Rights() {
  // An item can stand under two rights: N119 and Marc1 are in both 书籍管理 and 添加图书, Marc2 in both
  // 期刊管理 and 添加期刊. Code that walks the table meets these items twice.
  static const std::vector<Right> rights = {
      {"系统设置", {"N1"}},
      // The imports add books and periodicals: they need the rights that adding them needs.
      {"书籍管理", {"N3", "NYb", "N159", "N71", "N66", "N38", "N119", "Marc1"}},
      {"读者管理", {"N15", "N167"}},
      {"期刊管理", {"N6", "N162", "Marc2"}},
      {"资料管理", {"N137"}},
      {"书籍借还", {"N23", "N24", "N25"}},
      {"期刊借还", {"N27", "N28", "N29"}},
      {"资料借还", {"N180", "N181"}},
      {"添加图书", {"N31", "N119", "Marc1"}},
      {"添加期刊", {"N32", "Marc2"}},
      {"添加读者", {"N33"}},
      {"读者续费", {"N165"}},
      {"读者挂失", {"N35"}},
      {"读者注销", {"N36"}},
      {"读者退卡", {"N17"}},
      {"书籍注销", {"N94"}},
      {"期刊注销", {"N163"}},
      {"丢失罚款", {"N63", "N69"}},
      {"旧数据清理", {"N97"}},
      {"短信发送", {"N185"}},
      {"短信设置", {"N187", "N189"}},
      {"短信充值", {"N191"}},
      {"系统查询", {"N11"}},
      {"统计分析", {"N14", "N39", "N43", "N47"}},
      {"报表打印", {"N16"}},
  };
  return rights;
}

}  // namespace shell
