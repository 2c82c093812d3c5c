#pragma once
// An object record of a class this program does not know (an add-in nobody registered, or a
// type byte without a class). Its bytes are kept and written back unchanged; its name and
// position are read from the common head when they can be, so the designer can show it.
#include "report/RpView.h"

namespace report {

class TrpOpaqueView final : public TrpView {
 public:
  TrpOpaqueView(int type, QString className, QByteArray record);
  QString ClassName() const override { return className_; }
  std::unique_ptr<TrpView> Create() const override {
    return std::make_unique<TrpOpaqueView>(ObjectType, className_, record_);
  }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  const QByteArray& Record() const { return record_; }

 private:
  QString className_;
  QByteArray record_;
};

}  // namespace report
