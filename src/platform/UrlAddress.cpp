// The addresses either platform's opener is given.
#include "platform/UrlOpener.h"

#include <cstring>

namespace platform {

bool isOpenableUrl(const char* url)
{
    if (url == nullptr || url[0] == '\0' || url[0] == '-')
        return false;
    const size_t length = std::strlen(url);
    if (length > size_t(kMaxUrlLength))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= ' ' || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace platform
