// The change check's hash. A save overwrites a file only when the file
// still holds what the program read, and it knows that by the fingerprint
// of what it read against the fingerprint of what is there now: a false
// match is another writer's change overwritten unseen. So the hash is a
// studied one, XXH3 with 128 bits, not one made up for the purpose: it
// passes SMHasher's tests of dispersion and collisions, and with 128 bits
// two different contents of the same length share a hash by chance with a
// probability near 2^-128, nothing next to a disk's own undetected errors.
// It is not a cryptographic hash: it guards against accidents (another
// program, a sync tool, a second tasknote), not against someone who crafts
// a colliding file, who could as well write the file itself. Comparing the
// bytes would need the whole content kept, which the program does not do
// (no dynamic memory), or a second read in step with the first.
//
// xxhash is used from its header alone (XXH_INLINE_ALL), so that no library
// is linked and the static Windows build needs none; this file is the only
// one that sees it.
#include "content_hash.h"

#include <new>

#define XXH_STATIC_LINKING_ONLY
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

static_assert(sizeof(XXH3_state_t) <= sizeof(content_hash_state::bytes),
    "the state holds XXH3's whole state");
static_assert(alignof(XXH3_state_t) <= alignof(content_hash_state),
    "the state holds XXH3's state as aligned as XXH3 wants it");

XXH3_state_t* xxh3_of(content_hash_state& state)
{
    return std::launder(reinterpret_cast<XXH3_state_t*>(state.bytes));
}

const XXH3_state_t* xxh3_of(const content_hash_state& state)
{
    return std::launder(reinterpret_cast<const XXH3_state_t*>(state.bytes));
}

}  // namespace

void content_hash_start(content_hash_state& state)
{
    XXH3_128bits_reset(new (state.bytes) XXH3_state_t);
}

void content_hash_add(content_hash_state& state, const void* bytes, std::size_t length)
{
    XXH3_128bits_update(xxh3_of(state), bytes, length);
}

content_digest content_hash_digest(const content_hash_state& state)
{
    XXH128_hash_t digest = XXH3_128bits_digest(xxh3_of(state));
    return content_digest{digest.high64, digest.low64};
}
