#pragma once
// CommandHandlers: a module's table of command handlers, keyed by record type: the Apply handlers that
// schedule a command and the Preload handlers that request what it needs.
//
// Manual
// - A module keeps one CommandHandlerTable<Module> and fills it in its constructor (and in its copy
//   constructor, when it has one: a copied table is fine, but a user-written copy constructor must
//   initialise it), one handler per record type it plays:
//
//       class Scene2D : public EngineModule, ... {
//           bool ApplyMove(StoryTimeline& timeline, const std::shared_ptr<const cmd::MoveObject>& command,
//                          AssetSource& assets);
//           CommandHandlerTable<Scene2D> handlers_;
//       };
//       Scene2D::Scene2D() {
//           handlers_.On<cmd::MoveObject>(&Scene2D::ApplyMove);
//           handlers_.On<cmd::MoveCamera>(&Scene2D::ApplyMoveCamera);
//       }
//       bool Scene2D::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
//           return handlers_.Apply(*this, timeline, command, assets);
//       }
//       const CommandHandlers* Scene2D::Handlers() const { return &handlers_; }
//
//   A handler schedules the command on `timeline` and answers true when it did (false: "not mine after
//   all", the engine then treats the command as unhandled by this module). It gets the command as its own
//   record type, read only: a prepared chapter does not change during play.
// - Preload handlers go into the same table, one per record type whose assets the module requests:
//
//       handlers_.OnPreload<cmd::Video>(&Scene2D::PreloadVideo);
//       void Scene2D::Preload(const CommandList& commands, AssetRequestSink& requests) {
//           handlers_.Preload(*this, commands, requests); // each command's handler, in list order
//       }
//
//   A preload handler may take a base of the type it is registered for, so one handler serves several
//   kinds. The Apply and the Preload handlers are looked up apart: a kind may have either or both.
// - CommandVisitTable<Owner, Args...> is the same look-up for any other walk over a list by record type
//   (the preload handlers are one); its handlers take the command and Args.
// - Look-up: the handler of the command's own type; else the nearest base, following the base chain the
//   record registry (drama/record_registry.h) declares; so a derived record (PremiumChoice) reaches its own
//   handler before its base's (Choice), whatever the order of registration. A type the registry does not
//   know (a test's own command) takes the handler of the most derived registered type it casts to. Results
//   are cached per dynamic type.
// - Registering a second handler of one kind (Apply, Preload) for one type is a programmer error
//   (NARRAVEL_CHECK).
// - Returning the table from EngineModule::Handlers lets the engine offer the module only the commands
//   it handles; a command kind no registered module handles is logged once by the engine.
//
// Main thread only (the cache is not locked).
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "drama/command.h"
#include "platform/core/check.h"

namespace narravel::player {

class StoryTimeline;
class AssetSource;
class AssetRequestSink;

// The record types of one table and, for a command, the one that stands for it (see the manual above).
class CommandTypeIndex {
public:
    using IsA = bool (*)(const Command&);

    template <class T> void Add() {
        static_assert(std::is_base_of_v<Command, T>, "handlers take command records");
        Add(typeid(T), [](const Command& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    // Index of the type standing for the command's dynamic type; -1 for none.
    int Resolve(const Command& command) const;
    size_t Size() const { return types_.size(); }

private:
    struct Entry {
        const std::type_info* type;
        IsA isA;
    };
    void Add(const std::type_info& type, IsA isA);
    int FindExact(const std::type_info& type) const;
    int ResolveUncached(const Command& command) const;

    std::vector<Entry> types_;
    mutable std::unordered_map<std::type_index, int> resolved_;
};

// Handlers of Owner over the commands of a list, one per record type: each takes the command as the
// record type it was registered with (or a base of it) and Args.
template <class Owner, class... Args> class CommandVisitTable {
public:
    template <class U> using Handler = void (Owner::*)(const std::shared_ptr<const U>&, Args...);

    template <class T, class U> void On(Handler<U> handler) {
        static_assert(std::is_base_of_v<U, T>, "a handler takes its record type or a base of it");
        NARRAVEL_CHECK(handler != nullptr, "a null command handler");
        const size_t before = index_.Size();
        index_.Add<T>();
        if (index_.Size() == before) return; // a second handler for the type (checked above)
        invoke_.push_back([handler](Owner& owner, const CommandPtr& command, Args... args) {
            if (auto typed = std::dynamic_pointer_cast<const T>(std::shared_ptr<const Command>(command)))
                (owner.*handler)(typed, std::forward<Args>(args)...);
        });
    }

    // Runs, for each command of the list in order, the handler of its type (null commands are skipped).
    void Visit(Owner& owner, const CommandList& commands, Args... args) const {
        if (invoke_.empty()) return;
        for (const CommandPtr& command : commands)
            if (command) Call(owner, command, args...);
    }
    // The handler of one command; false when there is none.
    bool Call(Owner& owner, const CommandPtr& command, Args... args) const {
        const int index = index_.Resolve(*command);
        if (index < 0) return false;
        invoke_[static_cast<size_t>(index)](owner, command, args...);
        return true;
    }
    size_t Size() const { return invoke_.size(); }

private:
    CommandTypeIndex index_;
    std::vector<std::function<void(Owner&, const CommandPtr&, Args...)>> invoke_;
};

// What the engine asks of a module's table: which kinds its Apply handlers play.
class CommandHandlers {
public:
    // True when the command's type, or one of its bases, has an Apply handler.
    bool Handles(const Command& command) const { return apply_.Resolve(command) >= 0; }
    size_t Size() const { return apply_.Size(); }

protected:
    using Invoke = std::function<bool(void* owner, StoryTimeline&, const CommandPtr&, AssetSource&)>;

    template <class T> void Add(Invoke invoke) {
        const size_t before = apply_.Size();
        apply_.Add<T>();
        if (apply_.Size() > before) invoke_.push_back(std::move(invoke));
    }
    bool Call(void* owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) const;

private:
    CommandTypeIndex apply_;
    std::vector<Invoke> invoke_;
};

template <class Owner> class CommandHandlerTable : public CommandHandlers {
public:
    template <class T> using Handler = bool (Owner::*)(StoryTimeline&, const std::shared_ptr<const T>&, AssetSource&);
    template <class U> using PreloadHandler = void (Owner::*)(const std::shared_ptr<const U>&, AssetRequestSink&);

    template <class T> void On(Handler<T> handler) {
        static_assert(std::is_base_of_v<Command, T>, "handlers take command records");
        NARRAVEL_CHECK(handler != nullptr, "a null command handler");
        Add<T>([handler](void* owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
            auto typed = std::dynamic_pointer_cast<const T>(std::shared_ptr<const Command>(command));
            return typed && (static_cast<Owner*>(owner)->*handler)(timeline, typed, assets);
        });
    }
    template <class T, class U> void OnPreload(PreloadHandler<U> handler) { preload_.template On<T>(handler); }

    // Runs the command's handler on `owner`; false when there is none or it declined.
    bool Apply(Owner& owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) const {
        return command && Call(&owner, timeline, command, assets);
    }
    // Runs the preload handler of each command of the list, in list order.
    void Preload(Owner& owner, const CommandList& commands, AssetRequestSink& requests) const {
        preload_.Visit(owner, commands, requests);
    }

private:
    CommandVisitTable<Owner, AssetRequestSink&> preload_;
};

} // namespace narravel::player
