// Blocks of 2 MiB for stores that fill at the line's speed. Written 4 KiB page by 4 KiB page, a
// block costs 512 page faults; in a virtual machine each costs 10-15 us (measured here: 6 ms a
// block, a third of a 10 MiB burst's time went to faults). Backed by one large page it costs one
// fault (0.3 ms a block here).
#pragma once

#include <cstddef>
#include <memory>

namespace largeblock {

// The size and the alignment of every block: one large page on x86-64 and most ARM64 systems.
inline constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

struct Release {
    void operator()(std::byte* block) const noexcept;
};
using Block = std::unique_ptr<std::byte[], Release>;

// A block of kBlockBytes, its contents undefined. `largePage`: asks the system to back it with
// one large page (Linux, where transparent huge pages are enabled or on request): the whole
// block is resident from its first write. Without it only the pages written become resident,
// which suits a store that may stay small (the first block of each store).
Block Allocate(bool largePage);

}  // namespace largeblock
