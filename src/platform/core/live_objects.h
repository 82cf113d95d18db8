#pragma once
// LiveObjects<T>: the objects of one type alive now, for memory statistics. Each object adds itself in its
// constructor and removes itself in its destructor, so the list follows the objects and has nothing to
// reset. The set is never destroyed: objects kept in statics may outlive the statics of any one file.
//
// Main thread only.
#include <unordered_set>
#include <vector>

namespace narravel::platform {

template <class T> class LiveObjects {
public:
    static void Add(const T* object) { Set().insert(object); }
    static void Remove(const T* object) { Set().erase(object); }
    static std::vector<const T*> List() { return {Set().begin(), Set().end()}; }

private:
    static std::unordered_set<const T*>& Set() {
        static auto& live = *new std::unordered_set<const T*>();
        return live;
    }
};

} // namespace narravel::platform
