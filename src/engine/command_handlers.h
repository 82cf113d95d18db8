#pragma once
// CommandHandlers: a module's table of command handlers, keyed by record type.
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
// - Look-up: the handler of the command's own type; else the nearest base, following the base chain the
//   record registry (drama/record_registry.h) declares; so a derived record (PremiumChoice) reaches its own
//   handler before its base's (Choice), whatever the order of registration. A type the registry does not
//   know (a test's own command) takes the handler of the most derived registered type it casts to. Results
//   are cached per dynamic type.
// - Registering a second handler for one type is a programmer error (NARRAVEL_CHECK).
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

class CommandHandlers {
public:
    // True when the command's type, or one of its bases, has a handler.
    bool Handles(const Command& command) const { return Resolve(command) >= 0; }
    size_t Size() const { return entries_.size(); }

protected:
    using Invoke = std::function<bool(void* owner, StoryTimeline&, const CommandPtr&, AssetSource&)>;
    struct Entry {
        const std::type_info* type;
        bool (*isA)(const Command&);
        Invoke invoke;
    };

    void Add(Entry entry);
    // Index of the entry for the command's dynamic type; -1 for none.
    int Resolve(const Command& command) const;
    bool Call(void* owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) const;

private:
    int FindExact(const std::type_info& type) const;
    int ResolveUncached(const Command& command) const;

    std::vector<Entry> entries_;
    mutable std::unordered_map<std::type_index, int> resolved_;
};

template <class Owner> class CommandHandlerTable : public CommandHandlers {
public:
    template <class T> using Handler = bool (Owner::*)(StoryTimeline&, const std::shared_ptr<const T>&, AssetSource&);

    template <class T> void On(Handler<T> handler) {
        static_assert(std::is_base_of_v<Command, T>, "handlers take command records");
        NARRAVEL_CHECK(handler != nullptr, "a null command handler");
        Add(Entry{&typeid(T), [](const Command& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                  [handler](void* owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
                      auto typed = std::dynamic_pointer_cast<const T>(std::shared_ptr<const Command>(command));
                      return typed && (static_cast<Owner*>(owner)->*handler)(timeline, typed, assets);
                  }});
    }

    // Runs the command's handler on `owner`; false when there is none or it declined.
    bool Apply(Owner& owner, StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) const {
        return command && Call(&owner, timeline, command, assets);
    }
};

} // namespace narravel::player
