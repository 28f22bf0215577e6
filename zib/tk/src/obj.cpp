#include "zib/tk/obj.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "shared_values.hpp"
#include "tcl_compat.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::tk {

namespace {

[[noreturn]] void refuseNul() {
    throw std::invalid_argument("text with a NUL character cannot be passed on whole");
}

}  // namespace

bool isWholeText(std::string_view text) noexcept {
    return text.find('\0') == std::string_view::npos;
}

std::string_view wholeText(std::string_view text) {
    if (!isWholeText(text)) {
        refuseNul();
    }
    return text;
}

Tcl_Obj* Word::checkedRaw() const {
    if (!obj_) {
        refuseNul();
    }
    return obj_.raw();
}

Obj::Obj(const Obj& other) : raw_(other.raw_) {
    if (raw_) {
        Tcl_IncrRefCount(raw_);
    }
}

Obj::Obj(Obj&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}

Obj& Obj::operator=(Obj other) noexcept {
    std::swap(raw_, other.raw_);
    return *this;
}

Obj::~Obj() {
    if (raw_) {
        Tcl_DecrRefCount(raw_);
    }
}

Obj Obj::share(Tcl_Obj* raw) {
    Obj obj;
    obj.raw_ = raw;
    if (raw) {
        Tcl_IncrRefCount(raw);
    }
    return obj;
}

Obj Obj::text(std::string_view text) {
    wholeText(text);
    return share(Tcl_NewStringObj(text.data(), static_cast<Tcl_Size>(text.size())));
}

namespace {

// Which application the shared values are for. Tk keeps in a value what it parsed from it,
// and some of that is checked only by address: a window name remembers its window together
// with its application's data. An application whose data the allocator puts where an earlier
// one's was freed would take the earlier application's (freed) windows from a shared value.
// So no shared value outlives the application it was made in.
std::uint64_t applicationGeneration = 0;

// A small cache with one slot per hash value: a hit costs one comparison, a miss replaces the
// slot, so the cache never grows. Its values outlive static destructors, as Tcl may still
// free objects after them.
template <typename Key, std::size_t Slots>
class SlotCache {
  public:
    struct Slot {
        Key key{};
        Obj obj;
        std::uint64_t generation = 0;
    };
    // The slot for `hash`, emptied first when it holds a value of an earlier application.
    Slot& slot(std::size_t hash) {
        Slot& found = (*slots_)[hash % Slots];
        if (found.generation != applicationGeneration) {
            found.obj = Obj();
            found.generation = applicationGeneration;
        }
        return found;
    }

  private:
    std::array<Slot, Slots>* slots_ = new std::array<Slot, Slots>();
};

}  // namespace

void detail::forgetSharedValues() { ++applicationGeneration; }

Obj Obj::literal(const char* text) {
    // The address picks the slot and the content decides, so a reused buffer never yields a
    // stale value.
    constexpr std::size_t maxLength = 24;
    static SlotCache<std::string, 512> cache;
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    auto& slot = cache.slot(address ^ (address >> 9));
    if (slot.obj && std::strcmp(slot.key.c_str(), text) == 0) {
        return slot.obj;
    }
    const std::string_view view(text);
    if (view.size() > maxLength) {
        return Obj::text(view);
    }
    slot.key = std::string(view);
    slot.obj = Obj::text(view);
    return slot.obj;
}

Obj Obj::integer(long long value) {
    // Item IDs and small numbers come back call after call: a recent value's Tcl object is
    // shared instead of made and freed again.
    static SlotCache<long long, 256> cache;
    auto& slot = cache.slot(static_cast<std::size_t>(value));
    if (!slot.obj || slot.key != value) {
        slot.key = value;
        slot.obj = share(Tcl_NewWideIntObj(value));
    }
    return slot.obj;
}

Obj Obj::real(double value) {
    // The steps of one move repeat the same distances.
    static SlotCache<std::uint64_t, 64> cache;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    auto& slot = cache.slot(static_cast<std::size_t>(bits ^ (bits >> 29)));
    if (!slot.obj || slot.key != bits) {
        slot.key = bits;
        slot.obj = share(Tcl_NewDoubleObj(value));
    }
    return slot.obj;
}

Obj Obj::list(const std::vector<Obj>& elements) {
    Obj result = share(Tcl_NewListObj(0, nullptr));
    for (const Obj& element : elements) {
        Tcl_ListObjAppendElement(nullptr, result.raw_, element.raw_);
    }
    return result;
}

Obj Obj::reals(const std::vector<double>& numbers) {
    Obj result = share(Tcl_NewListObj(0, nullptr));
    for (double number : numbers) {
        Tcl_ListObjAppendElement(nullptr, result.raw_, Tcl_NewDoubleObj(number));
    }
    return result;
}

std::string Obj::str() const { return std::string(view()); }

std::string_view Obj::view() const {
    if (!raw_) {
        return {};
    }
    Tcl_Size length = 0;
    const char* bytes = Tcl_GetStringFromObj(raw_, &length);
    return std::string_view(bytes, static_cast<std::size_t>(length));
}

std::string Obj::bytes() const {
    if (!raw_) {
        return {};
    }
    Tcl_Size length = 0;
    const unsigned char* data = Tcl_GetByteArrayFromObj(raw_, &length);
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

namespace {

// Tcl writes its conversion message into an interpreter's result; a scratch interpreter
// would be heavy, so the message is phrased the way Tcl phrases it.
[[noreturn]] void conversionFailure(const char* expected, const Obj& obj) {
    throw TkError(std::string("expected ") + expected + " but got \"" + obj.str() + "\"");
}

}  // namespace

long long Obj::toInt() const {
    Tcl_WideInt value = 0;
    if (!raw_ || Tcl_GetWideIntFromObj(nullptr, raw_, &value) != TCL_OK) {
        conversionFailure("integer", *this);
    }
    return value;
}

double Obj::toDouble() const {
    double value = 0;
    if (!raw_ || Tcl_GetDoubleFromObj(nullptr, raw_, &value) != TCL_OK) {
        conversionFailure("floating-point number", *this);
    }
    return value;
}

std::optional<long long> Obj::maybeInt() const {
    Tcl_WideInt value = 0;
    if (!raw_ || Tcl_GetWideIntFromObj(nullptr, raw_, &value) != TCL_OK) {
        return std::nullopt;
    }
    return value;
}

bool Obj::toBool() const {
    int value = 0;
    if (!raw_ || Tcl_GetBooleanFromObj(nullptr, raw_, &value) != TCL_OK) {
        conversionFailure("boolean value", *this);
    }
    return value != 0;
}

std::vector<Obj> Obj::elements() const {
    std::vector<Obj> result;
    if (!raw_) {
        return result;
    }
    Tcl_Size count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, raw_, &count, &items) != TCL_OK) {
        throw TkError("unmatched open brace in list: \"" + str() + "\"");
    }
    result.reserve(static_cast<std::size_t>(count));
    for (Tcl_Size i = 0; i < count; ++i) {
        result.push_back(share(items[i]));
    }
    return result;
}

}  // namespace zib::tk
