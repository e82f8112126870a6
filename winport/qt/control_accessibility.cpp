#include "control_accessibility.h"

#include "animate_control.h"
#include "updown_control.h"

#include <commctrl.h>

#include <QAccessibleWidget>

#include <algorithm>

namespace winport {
namespace {

class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit UpDownAccessible(UpDownControl* control)
      : QAccessibleWidget(control, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The label names the field; the arrows beside it stand for the same value.
  QString text(QAccessible::Text kind) const override {
    QString own = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || !own.isEmpty() || Control()->Buddy() == nullptr) return own;
    return Control()->Buddy()->accessibleName();
  }

  QVariant currentValue() const override { return Control()->Position(); }
  void setCurrentValue(const QVariant& value) override {
    Control()->Message(UDM_SETPOS, 0, MAKELONG(static_cast<short>(value.toInt()), 0));
  }
  // The range may be set either way round; a screen reader wants its lower end first.
  QVariant minimumValue() const override {
    return std::min(Control()->Range().minimum, Control()->Range().maximum);
  }
  QVariant maximumValue() const override {
    return std::max(Control()->Range().minimum, Control()->Range().maximum);
  }
  QVariant minimumStepSize() const override { return 1; }

 private:
  UpDownControl* Control() const { return static_cast<UpDownControl*>(widget()); }
};

QAccessibleInterface* CommonControlAccessible(const QString&, QObject* object) {
  if (auto* updown = dynamic_cast<UpDownControl*>(object)) return new UpDownAccessible(updown);
  if (auto* animate = dynamic_cast<AnimateControl*>(object)) {
    return new QAccessibleWidget(animate, QAccessible::Animation);
  }
  return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(CommonControlAccessible);
}

}  // namespace winport
