#include "largeblock/LargeBlock.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace largeblock {

void Release::operator()(std::byte* block) const noexcept {
    ::operator delete (block, std::align_val_t{kBlockBytes});
}

Block Allocate(bool largePage) {
    auto* block =
        static_cast<std::byte*>(::operator new (kBlockBytes, std::align_val_t{kBlockBytes}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where large pages are off or none is free, the block fills page by page.
    if (largePage)
        madvise(block, kBlockBytes, MADV_HUGEPAGE);
#else
    (void)largePage;
#endif
    return Block(block);
}

}  // namespace largeblock
