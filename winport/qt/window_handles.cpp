#include "window_handles.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace winport {
namespace {

// Indices are never reused, so a stale handle can never name a newer window. A dialog adds a
// few dozen entries of two words: no program runs long enough for the table to matter.
struct WindowEntry {
  QPointer<QWidget> widget;
  int controlId = 0;
};

// One thread, as in our programs: the table needs no lock.
std::vector<WindowEntry>& Table() {
  static std::vector<WindowEntry> table;
  return table;
}

QHash<const QObject*, size_t>& Indices() {
  static QHash<const QObject*, size_t> indices;
  return indices;
}

// Handles start well above the small numbers that a control id or a count might be mistaken for.
constexpr uintptr_t firstHandle = 0x10000;

HWND HandleAt(size_t index) { return reinterpret_cast<HWND>(firstHandle + index); }

WindowEntry* EntryOf(HWND window) {
  uintptr_t value = reinterpret_cast<uintptr_t>(window);
  if (value < firstHandle || value - firstHandle >= Table().size()) return nullptr;
  WindowEntry& entry = Table()[value - firstHandle];
  return entry.widget.isNull() ? nullptr : &entry;
}

HWND Register(QWidget* widget, int controlId) {
  auto known = Indices().constFind(widget);
  if (known != Indices().constEnd()) {
    Table()[*known].controlId = controlId;
    return HandleAt(*known);
  }
  size_t index = Table().size();
  Table().push_back({widget, controlId});
  Indices().insert(widget, index);
  const QObject* key = widget;
  QObject::connect(widget, &QObject::destroyed, [key] { Indices().remove(key); });
  return HandleAt(index);
}

}  // namespace

QWidget* WidgetOf(HWND window) {
  WindowEntry* entry = EntryOf(window);
  return entry != nullptr ? entry->widget.data() : nullptr;
}

HWND WindowHandleOf(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  auto known = Indices().constFind(widget);
  return known != Indices().constEnd() ? HandleAt(*known) : Register(widget, 0);
}

HWND RegisterControl(QWidget* control, int controlId) { return Register(control, controlId); }

int ControlIdOf(QWidget* window) {
  auto known = Indices().constFind(window);
  return known != Indices().constEnd() ? Table()[*known].controlId : 0;
}

QWidget* FindControl(QWidget* parent, int controlId) {
  if (controlId == -1) return nullptr;  // "no id of its own": no call can name such a control
  for (QObject* child : parent->children()) {
    auto known = Indices().constFind(child);
    if (known != Indices().constEnd() && Table()[*known].controlId == controlId) {
      return Table()[*known].widget.data();
    }
  }
  return nullptr;
}

HWND NearestHandleOf(QWidget* widget) {
  for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    auto known = Indices().constFind(at);
    if (known != Indices().constEnd()) return HandleAt(*known);
  }
  return nullptr;
}

}  // namespace winport
