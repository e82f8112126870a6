#include "frame_extents.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <thread>

namespace winport {
namespace {

const char promisedFrame[] = "winportPromisedFrame";

// A manager answers within a few milliseconds; one that never does costs no more than this.
constexpr auto longestWait = std::chrono::milliseconds(200);
constexpr auto pollEvery = std::chrono::milliseconds(2);

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
  return {reply, &std::free};
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  auto reply = Owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The atoms a property of window holds (empty for none); at most a thousand.
bool PropertyHolds(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   xcb_atom_t wanted) {
  auto reply = Owned(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1000),
      nullptr));
  if (reply == nullptr || reply->format != 32) return false;
  auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int at = 0; at < count; ++at) {
    if (atoms[at] == wanted) return true;
  }
  return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
bool ReadExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 QMargins& margins) {
  auto reply = Owned(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  if (reply == nullptr || reply->format != 32 || reply->value_len != 4) return false;
  auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  margins = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                     static_cast<int>(sides[1]), static_cast<int>(sides[3]));
  return true;
}

void SendRequest(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                 xcb_atom_t request) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

}  // namespace

void RequestFrameExtents(QWidget* widget) {
  // Only Qt's X11 platform has a connection of its own; the offscreen one may answer as X11.
  if (widget == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (!PropertyHolds(connection, root, Atom(connection, "_NET_SUPPORTED"), request)) return;
  auto id = static_cast<xcb_window_t>(widget->winId());
  SendRequest(connection, root, id, request);
  auto deadline = std::chrono::steady_clock::now() + longestWait;
  QMargins margins;
  while (!ReadExtents(connection, id, extents, margins)) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(pollEvery);
  }
  widget->setProperty(promisedFrame, QVariant::fromValue(margins));
}

QMargins FrameMarginsOf(QWidget* window) {
  QVariant promised = window->property(promisedFrame);
  if (!window->isVisible() && promised.isValid()) return promised.value<QMargins>();
  return window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
}

// Before it is shown Qt would take a frame's corner for the window's own, knowing no frame:
// the window's own corner is given then, inside the promised frame.
void MoveFrameTo(QWidget* window, QPoint corner) {
  QVariant promised = window->property(promisedFrame);
  if (window->isVisible() || !promised.isValid()) {
    window->move(corner);
    return;
  }
  QMargins margins = promised.value<QMargins>();
  window->setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window->size()));
}

}  // namespace winport
