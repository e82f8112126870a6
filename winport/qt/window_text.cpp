#include "window_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <langinfo.h>

namespace winport {

QString TextOf(QWidget* window) {
  if (auto* label = qobject_cast<QLabel*>(window)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->text();
  return window->windowTitle();
}

void SetTextOf(QWidget* window, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(window)) return label->setText(text);
  if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->setText(text);
  window->setWindowTitle(text);
}

int CopyText(const QString& text, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  QByteArray bytes = text.toLocal8Bit();
  int length = static_cast<int>(std::min<qsizetype>(bytes.size(), size - 1));
  // A cut inside a UTF-8 character would leave a malformed name: cut before it.
  if (length < bytes.size() && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace winport
