#pragma once
// Window messages: (msg, wParam, lParam) posted to a receiver on the GUI thread from any thread.
// A receiver registers itself once; a message posted to a receiver that is gone (or never
// registered) is dropped. Receivers take them in event(): see AsWindowMessage().
#include <QEvent>
#include <QObject>
#include <cstdint>

#include "platform/handover.h"

namespace vnt {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr unsigned WM_USER = 0x0400;

class WindowMessageEvent final : public HandOverEvent {
public:
    WindowMessageEvent(unsigned msg, WPARAM wParam, LPARAM lParam);
    static QEvent::Type EventType();

    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Makes `target` a receiver of posted messages until it is destroyed. Call on the target's thread.
void RegisterMessageTarget(QObject* target);

// True while `target` is a live registered receiver.
bool IsMessageTarget(const QObject* target);

// Queues the message for `target`; returns false (and drops it) when the target is gone.
bool PostMessage(QObject* target, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);

// The event as a window message (taken from the posting thread), or null when it is some other event.
inline const WindowMessageEvent* AsWindowMessage(const QEvent* e)
{
    if (!e)
        return nullptr;
    HandOverEvent::Take(e);
    return e->type() == WindowMessageEvent::EventType() ? static_cast<const WindowMessageEvent*>(e) : nullptr;
}

// One process-wide message id per text (0xC000 and up), handed out on first use; 0 for an empty text.
unsigned RegisterWindowMessage(const char* text);

} // namespace vnt
