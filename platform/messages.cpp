/*
 * Keeps a set of live receivers under one mutex and posts a message only to a receiver found in
 * it. Registration also ties a target's removal to its destroyed signal. Message ids by text come
 * from a separate table with its own lock.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace vnt {
namespace {

std::mutex& TargetsMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_set<const QObject*>& Targets()
{
    static std::unordered_set<const QObject*> s;
    return s;
}

} // namespace

WindowMessageEvent::WindowMessageEvent(unsigned m, WPARAM w, LPARAM l)
    : HandOverEvent(EventType()), msg(m), wParam(w), lParam(l)
{
}

QEvent::Type WindowMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void RegisterMessageTarget(QObject* target)
{
    if (!target)
        return;
    {
        std::lock_guard lock(TargetsMutex());
        // A repeated registration stops here, so the handler below is connected once per target.
        if (!Targets().insert(target).second)
            return;
    }
    // Removed under the lock before QObject's destructor discards the events still queued for it,
    // so a post racing the destruction either lands before the discard or is dropped.
    QObject::connect(target, &QObject::destroyed, [target] {
        std::lock_guard lock(TargetsMutex());
        Targets().erase(target);
    });
}

bool IsMessageTarget(const QObject* target)
{
    std::lock_guard lock(TargetsMutex());
    return Targets().count(target) != 0;
}

bool PostMessage(QObject* target, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // Held across the post as well as the lookup, so the target cannot leave the set between the
    // two.
    std::lock_guard lock(TargetsMutex());
    if (!target || Targets().count(target) == 0)
        return false;
    PostHandOver(target, new WindowMessageEvent(msg, wParam, lParam));
    return true;
}

unsigned RegisterWindowMessage(const char* text)
{
    if (!text || !*text)
        return 0;
    static std::mutex m;
    static std::map<std::string, unsigned> ids;
    std::lock_guard lock(m);
    // The size is read before the insertion: the first text gets 0xC000, the second 0xC001, and a
    // known text keeps its id.
    auto [it, inserted] = ids.try_emplace(text, 0xC000u + static_cast<unsigned>(ids.size()));
    return it->second;
}

} // namespace vnt
