#pragma once
// The virtual-table index of a virtual member function, as the Itanium C++ ABI (GCC and Clang on
// Linux) encodes it in a pointer to member: the byte offset in the table plus one. The destructor
// takes indexes 0 and 1, so the operation after it has index 2.
#include <cstddef>
#include <cstring>

namespace vnt::test {

template <class F>
std::ptrdiff_t VtableIndex(F member)
{
    static_assert(sizeof(F) == 2 * sizeof(void*), "pointer to member function of the Itanium ABI");
    std::ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    if ((raw & 1) == 0)
        return -1; // not virtual
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

} // namespace vnt::test
