/*
 * Wraps one iconv descriptor, closed on destruction. Convert makes a single iconv call, shrinks
 * the input to what is left and folds errno into four results; Append repeats it into a
 * std::string, doubling the string whenever output room runs out.
 */
#include "document/Iconv.h"

#include "document/Errors.h"

#include <cerrno>
#include <iconv.h>

namespace sermora {

Iconv::Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
{
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw EConvertError(std::string("No conversion from ") + from + " to " + to);
}

Iconv::~Iconv()
{
    iconv_close(static_cast<iconv_t>(cd_));
}

int Iconv::Convert(std::string_view& input, char*& out, std::size_t& outLeft)
{
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    const std::size_t done = iconv(static_cast<iconv_t>(cd_), &in, &inLeft, &out, &outLeft);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    input = std::string_view(in, inLeft);
    // Any other errno is reported as EILSEQ.
    if (error == 0 || error == E2BIG || error == EINVAL)
        return error;
    return EILSEQ;
}

int Iconv::Append(std::string_view& input, std::string& output)
{
    std::size_t used = output.size();
    // Two bytes for each byte of input suit most texts; more is made when it runs out.
    output.resize(used + input.size() * 2 + 16);
    for (;;) {
        char* out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        const int result = Convert(input, out, outLeft);
        used = static_cast<std::size_t>(out - output.data());
        if (result != E2BIG) {
            output.resize(used);
            return result;
        }
        // Written bytes stay, as `used` already counts them: 10 input bytes first get 36 bytes of
        // room, then 72.
        output.resize(output.size() * 2);
    }
}

} // namespace sermora
