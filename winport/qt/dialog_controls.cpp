#include "dialog_controls.h"

#include "winport/user/dialog_template.h"
#include "application.h"
#include "common_controls.h"
#include "dialog_window.h"
#include "window_handles.h"

#include <QKeyEvent>
#include <QShortcutEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <strings.h>

namespace winport {
namespace {

bool IsClass(const ControlTemplate& control, const char* name) {
  return strcasecmp(control.className.c_str(), name) == 0;  // class names ignore case on Win32
}

Qt::Alignment HorizontalAlignment(DWORD style) {
  switch (style & 0x3) {  // SS_CENTER and SS_RIGHT, which ES_CENTER and ES_RIGHT share
    case SS_CENTER: return Qt::AlignHCenter;
    case SS_RIGHT: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

// ES_NUMBER refuses typed characters that are no digits. Only typing: the program may set any
// text, as on Win32, and shortcuts and editing keys (their text is a control character) pass.
class DigitsOnlyTyping : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
    const QString typed = key->text();
    bool printable = !typed.isEmpty() && typed.front().isPrint();
    bool digits = std::all_of(typed.begin(), typed.end(),
                              [](QChar c) { return c >= u'0' && c <= u'9'; });
    return printable && !digits;  // true: the key goes no further
  }
};

// Alt with a key that no mnemonic takes types nothing, as on Win32, where the dialog manager
// keeps the key from the field ("Speed (Fps):" in Kinetro has no mnemonic: Alt+S typed an "s").
class NoAltTyping : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool altAlone = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ==
                    Qt::AltModifier;
    return altAlone && !key->text().isEmpty() && key->text().front().isPrint();
  }
};

QWidget* CreateStatic(const ControlTemplate& control, DialogWindow& window) {
  auto* label = new QLabel(FromAnsi(control.text.c_str()), &window);
  label->setAlignment(HorizontalAlignment(control.style) | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QWidget* CreateEdit(const ControlTemplate& control, DialogWindow& window) {
  auto* edit = new QLineEdit(FromAnsi(control.text.c_str()), &window);
  edit->setFrame((control.style & WS_BORDER) != 0);
  edit->setAlignment(HorizontalAlignment(control.style) | Qt::AlignVCenter);
  edit->setReadOnly((control.style & ES_READONLY) != 0);
  // A line edit always scrolls its text sideways, as ES_AUTOHSCROLL asks.
  if ((control.style & ES_NUMBER) != 0) edit->installEventFilter(new DigitsOnlyTyping(edit));
  edit->installEventFilter(new NoAltTyping(edit));
  int id = control.id;
  QObject::connect(edit, &QLineEdit::textChanged, &window,
                   [&window, edit, id] { window.Command(edit, id, EN_CHANGE); });
  return edit;
}

// A button's mnemonic presses it at once, as the Win32 dialog manager does while it handles the
// key, where Qt would animate a press and click a tenth of a second later.
class MnemonicPress : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;  // Qt cycles the focus
    auto* button = static_cast<QPushButton*>(watched);
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
  }
};

// A push button that shows its focus apart from being the default: a dotted rectangle inside
// it, as a Win32 button draws its focus. The style alone draws the focused and the default
// button with the same frame, so Glue looked the same focused or not, and with Close focused
// both carried it.
class DialogButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    int inset = std::max(3, height() / 6);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
  }
};

// Every BUTTON is a push button: the programs' dialogs have no other kind.
QWidget* CreateButton(const ControlTemplate& control, DialogWindow& window) {
  auto* button = new DialogButton(FromAnsi(control.text.c_str()), &window);
  button->installEventFilter(new MnemonicPress(button));
  // Enter is the dialog manager's: Qt's auto-default would make the first button of a template
  // without BS_DEFPUSHBUTTON the default, and each focused one the default while it has the focus.
  button->setAutoDefault(false);
  button->setDefault((control.style & 0xF) == BS_DEFPUSHBUTTON);
  int id = control.id;
  QObject::connect(button, &QPushButton::clicked, &window,
                   [&window, button, id] { window.Command(button, id, BN_CLICKED); });
  return button;
}

QWidget* CreateOne(const ControlTemplate& control, const QRect& pixels, DialogWindow& window,
                   QWidget* previous) {
  if (IsClass(control, "STATIC")) return CreateStatic(control, window);
  if (IsClass(control, "EDIT")) return CreateEdit(control, window);
  if (IsClass(control, "BUTTON")) return CreateButton(control, window);
  QWidget* common = CreateCommonControl(control, pixels, &window, previous);
  if (common != nullptr) common->setWindowTitle(FromAnsi(control.text.c_str()));  // its text
  return common;
}

// WS_TABSTOP decides who takes the focus by Tab; a control without it may still be clicked
// into, except a label, which never takes the focus.
void SetFocusPolicy(QWidget* widget, const ControlTemplate& control) {
  bool tabStop = (control.style & WS_TABSTOP) != 0;
  if (qobject_cast<QLabel*>(widget) != nullptr) return;
  bool predefined =
      qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPushButton*>(widget) != nullptr;
  if (predefined) {
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    return;
  }
  if (tabStop) return;  // a common control chooses its own policy
  QList<QWidget*> parts = widget->findChildren<QWidget*>();
  parts.append(widget);
  for (QWidget* part : parts) {
    part->setFocusPolicy(static_cast<Qt::FocusPolicy>(part->focusPolicy() & ~Qt::TabFocus));
  }
}

// The stand-in font runs a pixel or two wider than the Windows dialog fonts that the templates
// were laid out for ("First file:" is 41 pixels in a box of 39): a left-aligned label grows to
// its text, within the dialog, rather than lose its last letter.
QRect FittedLabel(QLabel* label, const ControlTemplate& control, const QRect& pixels) {
  if (HorizontalAlignment(control.style) != Qt::AlignLeft) return pixels;
  int room = label->parentWidget()->width() - pixels.x();
  int width = std::min(std::max(pixels.width(), label->sizeHint().width()), room);
  return QRect(pixels.topLeft(), QSize(std::max(width, pixels.width()), pixels.height()));
}

void ApplyWindowStyles(QWidget* widget, const ControlTemplate& control, const QRect& pixels) {
  auto* label = qobject_cast<QLabel*>(widget);
  // The common controls have placed themselves: an up-down control sits on its buddy's edge.
  bool predefined = IsClass(control, "STATIC") || IsClass(control, "EDIT") ||
                    IsClass(control, "BUTTON");
  if (predefined) widget->setGeometry(label != nullptr ? FittedLabel(label, control, pixels) : pixels);
  if (control.id != -1) widget->setObjectName(QStringLiteral("control%1").arg(control.id));
  if ((control.style & WS_DISABLED) != 0) widget->setEnabled(false);
  if ((control.style & WS_VISIBLE) == 0) widget->hide();
  SetFocusPolicy(widget, control);
}

// What a screen reader calls the control a label stands for: the label's text without its
// mnemonic marks and its closing colon ("&First file:" names the field "First file").
QString AccessibleNameOf(const QString& labelText) {
  QString name;
  for (int at = 0; at < labelText.size(); ++at) {
    if (labelText[at] == u'&' && at + 1 < labelText.size()) ++at;  // "&&" is one ampersand
    name += labelText[at];
  }
  name = name.trimmed();
  if (name.endsWith(u':')) name.chop(1);
  return name.trimmed();
}

// A label's mnemonic moves the focus to the next control created after it that is no label;
// SS_NOPREFIX shows the ampersand as it is. A button's own mnemonic presses it. The label also
// names that control for assistive technology, as the platform's does for the control after a
// label.
void LinkMnemonics(const DialogTemplate& dialog, const std::vector<QWidget*>& controls) {
  for (size_t i = 0; i < controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls[i]);
    if (label == nullptr) continue;
    bool noPrefix = (dialog.controls[i].style & SS_NOPREFIX) != 0;
    for (size_t next = i + 1; next < controls.size(); ++next) {
      if (qobject_cast<QLabel*>(controls[next]) != nullptr) continue;
      if (!noPrefix) label->setBuddy(controls[next]);
      controls[next]->setAccessibleName(noPrefix ? label->text().trimmed()
                                                 : AccessibleNameOf(label->text()));
      break;
    }
  }
}

// A button whose text is only "..." chooses what the field before it holds, a file in these
// dialogs: a screen reader would otherwise say "dot dot dot" for both ("Choose first file",
// "Choose output file"). Its text on the screen stays as it is.
QString BrowseButtonName(const QString& fieldName) {
  QString what = fieldName;
  if (!what.isEmpty()) what[0] = what[0].toLower();
  if (!what.endsWith(QStringLiteral("file"))) what += QStringLiteral(" file");
  return QStringLiteral("Choose ") + what;
}

void NameBrowseButtons(const std::vector<QWidget*>& controls) {
  for (size_t i = 1; i < controls.size(); ++i) {
    auto* button = qobject_cast<QPushButton*>(controls[i]);
    if (button == nullptr || button->text() != QStringLiteral("...")) continue;
    QString field = controls[i - 1]->accessibleName();
    if (!field.isEmpty() && button->accessibleName().isEmpty()) {
      button->setAccessibleName(BrowseButtonName(field));
    }
  }
}

void SetTabOrder(const std::vector<QWidget*>& controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace

bool CreateControls(const DialogTemplate& dialog, BaseUnits base, DialogWindow& window) {
  QWidget* previous = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    PixelRect at = DialogUnitsToPixels(control.x, control.y, control.cx, control.cy, base);
    QRect pixels(at.x, at.y, at.width, at.height);
    QWidget* widget = CreateOne(control, pixels, window, previous);
    if (widget == nullptr) return false;
    ApplyWindowStyles(widget, control, pixels);
    RegisterControl(widget, control.id);
    window.AddControl(widget);
    previous = widget;
  }
  LinkMnemonics(dialog, window.Controls());
  NameBrowseButtons(window.Controls());
  SetTabOrder(window.Controls());
  return true;
}

}  // namespace winport
