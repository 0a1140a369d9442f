#include "card/fat/kernelcharset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iconv.h>
#include <set>

namespace {

// The character sets the kernel offers a FAT mount, one nls module each: nls_<name>.ko, and
// mac-<family>.ko for the Mac sets, which the kernel names mac<family>. Read from the modules of
// the kernel that the card tests boot, so a set added to the kernel cannot go unmapped.
std::set<std::string> kernelCharsets()
{
    std::set<std::string> names;
    for (const auto &version : std::filesystem::directory_iterator("/usr/lib/uml/modules")) {
        for (const auto &module : std::filesystem::directory_iterator(version.path() / "kernel/fs/nls")) {
            std::string name = module.path().stem().string();
            if (name.starts_with("nls_"))
                name.erase(0, 4);
            else if (name.starts_with("mac-"))
                name.erase(3, 1);
            names.insert(name);
        }
    }
    return names;
}

std::optional<std::string> converted(const std::string &text, const std::string &from, const std::string &to)
{
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input = text;
    std::string output(input.size() * 4, '\0');
    char *in = input.data();
    char *out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const bool done = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!done)
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

TEST(KernelCharset, EveryKernelSetHasAnIconvNameOrKnowinglyNone)
{
    const std::set<std::string> lackedByIconv = {"macceltic", "maccroatian", "macgaelic", "macgreek",
                                                 "macinuit",  "macromanian", "macturkish"};
    const std::set<std::string> kernel = kernelCharsets();
    ASSERT_GE(kernel.size(), 40u) << "the nls modules of user-mode Linux are missing";

    // What most short names are made of; a few sets give other punctuation marks other meanings
    // (cp864 has an Arabic percent sign where ASCII has "%").
    const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789~._-";
    for (const std::string &name : kernel) {
        SCOPED_TRACE(name);
        const std::optional<std::string> iconvName = card::iconvCharset(name);
        if (lackedByIconv.contains(name)) {
            EXPECT_EQ(iconvName, std::nullopt);
            continue;
        }
        ASSERT_TRUE(iconvName);
        EXPECT_EQ(converted(ascii, *iconvName, "UTF-8"), ascii) << *iconvName;
    }
    for (const std::string &name : lackedByIconv)
        EXPECT_TRUE(kernel.contains(name)) << name;
}

TEST(KernelCharset, EachFamilyMapsToItsOwnSet)
{
    // One letter per set, with its byte in that set.
    const struct
    {
        const char *kernel;
        std::string letter;
        std::string byte;
    } samples[] = {
        {"cp437", "Ü", "\x9a"},       {"cp850", "Ø", "\x9d"},       {"cp852", "Ř", "\xfc"},
        {"cp866", "Я", "\x9f"},       {"cp1250", "Ř", "\xd8"},      {"cp1251", "Я", "\xdf"},
        {"iso8859-1", "Ü", "\xdc"},   {"iso8859-2", "Ř", "\xd8"},   {"iso8859-5", "Я", "\xcf"},
        {"iso8859-15", "€", "\xa4"},  {"koi8-r", "Я", "\xf1"},      {"macroman", "Ü", "\x86"},
        {"maccyrillic", "Я", "\x9f"}, {"maccenteuro", "Ü", "\x86"}, {"maciceland", "Þ", "\xde"},
        {"utf8", "Ü", "Ü"},
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.kernel);
        const std::optional<std::string> iconvName = card::iconvCharset(sample.kernel);
        ASSERT_TRUE(iconvName);
        EXPECT_EQ(converted(sample.letter, "UTF-8", *iconvName), sample.byte);
    }
}

TEST(KernelCharset, UnknownSetHasNoName)
{
    EXPECT_EQ(card::iconvCharset("cp1252"), std::nullopt);
    EXPECT_EQ(card::iconvCharset(""), std::nullopt);
}

} // namespace
