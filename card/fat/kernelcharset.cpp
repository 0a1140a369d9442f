#include "kernelcharset.h"

#include <algorithm>
#include <iterator>

namespace card {

namespace {

struct CharsetName
{
    std::string_view kernel;
    const char *iconv; // nullptr where iconv has no such set
};

// Every character set of the kernel's fs/nls, by the name the kernel shows in a mount's options.
// The two families name their sets differently: the Mac sets most of all, which iconv knows by
// other names or not at all.
constexpr CharsetName charsets[] = {
    {"ascii", "ASCII"},
    {"cp1250", "CP1250"},
    {"cp1251", "CP1251"},
    {"cp1255", "CP1255"},
    {"cp437", "CP437"},
    {"cp737", "CP737"},
    {"cp775", "CP775"},
    {"cp850", "CP850"},
    {"cp852", "CP852"},
    {"cp855", "CP855"},
    {"cp857", "CP857"},
    {"cp860", "CP860"},
    {"cp861", "CP861"},
    {"cp862", "CP862"},
    {"cp863", "CP863"},
    {"cp864", "CP864"},
    {"cp865", "CP865"},
    {"cp866", "CP866"},
    {"cp869", "CP869"},
    {"cp874", "CP874"},
    {"cp932", "CP932"},
    {"cp936", "CP936"},
    {"cp949", "CP949"},
    {"cp950", "CP950"},
    {"euc-jp", "EUC-JP"},
    {"iso8859-1", "ISO-8859-1"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-9", "ISO-8859-9"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-RU"},
    {"koi8-u", "KOI8-U"},
    {"macceltic", nullptr},
    {"maccenteuro", "MAC-CENTRALEUROPE"},
    {"maccroatian", nullptr},
    {"maccyrillic", "MAC-CYRILLIC"},
    {"macgaelic", nullptr},
    {"macgreek", nullptr},
    {"maciceland", "MAC-IS"},
    {"macinuit", nullptr},
    {"macroman", "MACINTOSH"},
    {"macromanian", nullptr},
    {"macturkish", nullptr},
    {"utf8", "UTF-8"},
};

} // namespace

std::optional<std::string> iconvCharset(std::string_view kernelCharset)
{
    const auto found = std::find_if(std::begin(charsets), std::end(charsets),
                                    [kernelCharset](const CharsetName &name) { return name.kernel == kernelCharset; });
    if (found == std::end(charsets) || !found->iconv)
        return std::nullopt;
    return std::string(found->iconv);
}

} // namespace card
