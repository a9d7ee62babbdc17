#include "shell/Registry.h"

bool DeleteKeyTree(TRegKey& root, const std::string& path) {
    std::unique_ptr<TRegKey> key = root.Open(path, true);
    if (!key) return false;
    bool complete = true;
    // Always index 0: each deletion shifts the remaining subkeys down. A subkey that
    // survives its own deletion would come back at index 0 for ever, so that ends the
    // loop as a name that does not fit does.
    for (;;) {
        std::string name;
        TRegEnum found = key->EnumSubkey(0, kSubkeyNameBufferSize, name);
        if (found != TRegEnum::Found) {
            complete = found == TRegEnum::NoMore;
            break;
        }
        if (!DeleteKeyTree(*key, name)) {
            complete = false;
            break;
        }
    }
    key.reset();
    return root.DeleteSubkey(path) && complete;
}
