#pragma once
// Events with listeners.
//
// - Listeners are called synchronously, in the order they were added.
// - A listener is identified for removal by its (owner, operation) pair: a member function of an
//   owner, or a lambda given an explicit owner and key.
// - Raising works on a snapshot of the listener list: a listener may add or remove listeners
//   (itself included) while the event runs. A listener added during a raise is first called by
//   the next raise; a listener removed during a raise is not called after its removal.
// - Subscribe() returns a Subscription token that removes its listener when the token dies;
//   components keep theirs (Component::Listen) so that no callback outlives its component.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sw {

// Identifies "which operation" of an owner a listener is.
struct ListenerKey {
  const void* owner = nullptr;
  std::array<std::uintptr_t, 2> op{};
  bool operator==(const ListenerKey&) const = default;

  template <class T, class M>
  static ListenerKey Method(const T* owner, M method) {
    static_assert(sizeof(M) <= sizeof(op), "member function pointer too large");
    ListenerKey k;
    k.owner = owner;
    std::memcpy(k.op.data(), &method, sizeof(M));
    return k;
  }
  static ListenerKey Tagged(const void* owner, std::uintptr_t tag) {
    ListenerKey k;
    k.owner = owner;
    k.op[0] = tag;
    k.op[1] = 1;  // tags never collide with member function pointers whose second word is 0
    return k;
  }
};

class Subscription;

namespace event_detail {
// The part of an event a Subscription can reach without knowing its argument types.
class EventCore {
 public:
  virtual ~EventCore() = default;
  virtual void Remove(const ListenerKey& key) = 0;
};
}  // namespace event_detail

// Removes one listener when destroyed (or when Reset). Safe when the event has gone first.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<event_detail::EventCore> event, ListenerKey key)
      : event_(std::move(event)), key_(key) {}
  Subscription(Subscription&& other) noexcept : event_(std::move(other.event_)), key_(other.key_) {
    other.event_.reset();
  }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      event_ = std::move(other.event_);
      key_ = other.key_;
      other.event_.reset();
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto e = event_.lock()) e->Remove(key_);
    event_.reset();
  }
  bool Active() const { return !event_.expired(); }

 private:
  std::weak_ptr<event_detail::EventCore> event_;
  ListenerKey key_;
};

template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  Event() : core_(std::make_shared<Core>()) {}
  // An event belongs to one owner: copies start empty.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }
  ~Event() = default;

  // Adds a lambda or function under (owner, tag); tag 0 picks a fresh one. It stays until
  // removed by (owner, tag), by RemoveListenersOf(owner) or RemoveAllListeners.
  ListenerKey AddListener(Function fn, const void* owner = nullptr, std::uintptr_t tag = 0) {
    ListenerKey key = ListenerKey::Tagged(owner, tag ? tag : NextTag());
    core_->Add(key, std::move(fn));
    return key;
  }

  // Adds owner->method. Remove with RemoveListener(owner, method).
  template <class T>
  ListenerKey AddListener(T* owner, void (T::*method)(Args...)) {
    ListenerKey key = ListenerKey::Method(owner, method);
    core_->Add(key, [owner, method](Args... args) { (owner->*method)(args...); });
    return key;
  }

  // As AddListener, but the listener lives only as long as the returned token.
  [[nodiscard]] Subscription Subscribe(Function fn, const void* owner = nullptr) {
    return Subscription(core_, AddListener(std::move(fn), owner));
  }
  template <class T>
  [[nodiscard]] Subscription Subscribe(T* owner, void (T::*method)(Args...)) {
    return Subscription(core_, AddListener(owner, method));
  }

  void RemoveListener(const ListenerKey& key) { core_->Remove(key); }
  template <class T>
  void RemoveListener(T* owner, void (T::*method)(Args...)) {
    core_->Remove(ListenerKey::Method(owner, method));
  }
  void RemoveListener(const void* owner, std::uintptr_t tag) {
    core_->Remove(ListenerKey::Tagged(owner, tag));
  }
  // Removes every listener whose owner is `owner`.
  void RemoveListenersOf(const void* owner) {
    core_->RemoveIf([owner](const ListenerKey& k) { return k.owner == owner; });
  }
  void RemoveAllListeners() {
    core_->RemoveIf([](const ListenerKey&) { return true; });
  }

  std::size_t ListenerCount() const { return core_->list ? core_->list->size() : 0; }

  // Calls every listener, in order, on a snapshot of the list.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = core_->list;
    if (!snapshot) return;
    for (const auto& entry : *snapshot) {
      if (entry->alive) entry->fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    ListenerKey key;
    Function fn;
    bool alive = true;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  // Copy-on-write: a raise holds its snapshot while changes build a new list.
  struct Core : event_detail::EventCore {
    std::shared_ptr<const List> list;

    void Add(const ListenerKey& key, Function fn) {
      auto next = list ? std::make_shared<List>(*list) : std::make_shared<List>();
      auto entry = std::make_shared<Entry>();
      entry->key = key;
      entry->fn = std::move(fn);
      next->push_back(std::move(entry));
      list = std::move(next);
    }
    void Remove(const ListenerKey& key) override {
      RemoveIf([&key](const ListenerKey& k) { return k == key; });
    }
    template <class Pred>
    void RemoveIf(Pred pred) {
      if (!list) return;
      bool any = false;
      for (const auto& e : *list)
        if (pred(e->key)) any = true;
      if (!any) return;
      auto next = std::make_shared<List>();
      next->reserve(list->size());
      for (const auto& e : *list) {
        if (pred(e->key)) {
          e->alive = false;
        } else {
          next->push_back(e);
        }
      }
      list = std::move(next);
    }
  };

  static std::uintptr_t NextTag() {
    static std::uintptr_t counter = 0x10000;
    return ++counter;
  }

  std::shared_ptr<Core> core_;
};

}  // namespace sw
