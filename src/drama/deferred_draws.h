#pragma once
// DeferredDraws: a record whose default is drawn afresh (a command's new random id) is built by the record
// reader inside a Scope, where the draw is skipped: the reader then reads the stored value over it, and
// draws only for a record stored without one (members declared with RecordBuilder::DrawnDefault). Records
// built anywhere else draw as their initialisers say. Per thread.
namespace narravel::drama {

class DeferredDraws {
public:
    static bool Active() { return depth_ > 0; }

    class Scope {
    public:
        Scope() { ++depth_; }
        ~Scope() { --depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static inline thread_local int depth_ = 0;
};

} // namespace narravel::drama
