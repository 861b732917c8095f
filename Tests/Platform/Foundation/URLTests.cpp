#include "Platform/Foundation/URL.h"

#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UUID.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace platform {

namespace {

// All parts in one line.
std::string parts(std::string_view text)
{
    const auto url = URL::parse(text);
    if (!url)
        return "(none)";
    return url->scheme() + " | " + url->host() + " | " + (url->port() ? std::to_string(*url->port()) : "-") + " | " + url->path()
        + " | " + url->query().value_or("-") + " | " + url->fragment().value_or("-");
}

} // namespace

TEST(URL, takesApartWhatAddressesAreMadeOf)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://shop.example/pages/streams/42?x=1&y=%20#top",
            "https | shop.example | - | /pages/streams/42 | x=1&y=%20 | top" },
        { "HTTP://User:pass@Host:8080", "http | Host | 8080 |  | - | -" },
        { "http://[::1]:80/a", "http | ::1 | 80 | /a | - | -" },
        { "http://host:/a", "http | host | - | /a | - | -" },
        { "file:///home/a%20b/c.mp4", "file |  | - | /home/a b/c.mp4 | - | -" },
        { "mailto:someone@example.org", "mailto |  | - | someone@example.org | - | -" },
        { "data:image/png;base64,AAAA", "data |  | - | image/png;base64,AAAA | - | -" },
        { "images/heart.png?v=2", " |  | - | images/heart.png | v=2 | -" },
        { "//host/path", " | host | - | /path | - | -" },
        { "?", " |  | - |  |  | -" },
        { "https://host/a?b?c/d#e?f", "https | host | - | /a | b?c/d | e?f" },
        { "https://host/#a#b", "https | host | - | / | - | a%23b" },
        { "./a:b", " |  | - | ./a:b | - | -" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parts(text), expected) << text;
}

TEST(URL, refusesWhatIsNone)
{
    for (const char* text : { "", "http://", "http:///path", "https://:80", "http://host:99999", "http://host:8o",
             "http://host:-1", "http://[::1", "http://[host]", "http://[::1]x", "http://a]b", "1http://host", ":path",
             "ht tp://host", "java\nscript:x", "http://ho\tst", "http://host/\x7f", "http://host/\xff", "/a[b" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parts(text), "(none)");
    }
    EXPECT_EQ(URL::parse(std::string_view("a\0b", 3)), std::nullopt);
    EXPECT_EQ(URL::parse("http://host/" + std::string(URL::maximumBytes, 'a')), std::nullopt);
}

TEST(URL, encodesWhatMayNotStandInAnAddress)
{
    EXPECT_EQ(URL::parse("https://shop/caf\xc3\xa9 & co?q=<a>")->absoluteString(), "https://shop/caf%C3%A9%20&%20co?q=%3Ca%3E");
    EXPECT_EQ(URL::parse("https://shop/100%")->absoluteString(), "https://shop/100%25");
    EXPECT_EQ(URL::parse("https://shop/a%2Fb%zz")->absoluteString(), "https://shop/a%2Fb%25zz");
    EXPECT_EQ(URL::parse("https://shop/a%2fb")->path(), "/a/b");
    EXPECT_EQ(URL::parse("https://shop/%ff")->path(), "/\xef\xbf\xbd");
    const auto once = URL::parse("https://shop/100% \xc3\xa9");
    EXPECT_EQ(URL::parse(once->absoluteString()), once) << "what is encoded stays as it is";
}

TEST(URL, namesFiles)
{
    const URL url = URL::fileURL("/media/my clip#1?.webm");
    EXPECT_EQ(url.absoluteString(), "file:///media/my%20clip%231%3F.webm");
    EXPECT_EQ(url.filePath(), "/media/my clip#1?.webm");
    EXPECT_EQ(url.pathExtension(), "webm");
    EXPECT_EQ(URL::parse("https://host/a.b/c.mp4?x.y")->pathExtension(), "mp4");
    EXPECT_EQ(URL::parse("https://host/a.b/c")->pathExtension(), "");
    EXPECT_EQ(URL::parse("https://host/a")->filePath(), "");
    EXPECT_EQ(URL::parse("file:///etc/passwd%00.png")->filePath(), "") << "the system would see another name";
    EXPECT_EQ(URL::fileURL("relative").filePath().front(), '/');
}

TEST(URL, randomTextNeverLeadsAstray)
{
    const std::string alphabet = "ahtp:/?#[]@%2f. \\\xc3\xa9"
                                 "0";
    std::mt19937 random(11);
    for (int round = 0; round < 100'000; ++round) {
        std::string text = round % 2 ? "http://" : "";
        for (unsigned i = random() % 16; i > 0; --i)
            text += alphabet[random() % alphabet.size()];
        const auto url = URL::parse(text);
        if (!url)
            continue;
        parts(text);
        ASSERT_TRUE(isValidUTF8(url->path()));
        const auto again = URL::parse(url->absoluteString());
        ASSERT_EQ(again, url) << text;
    }
}

TEST(URL, encodingComesBack)
{
    std::string bytes;
    for (int i = 1; i < 128; ++i)
        bytes += static_cast<char>(i);
    bytes += "é😀";
    EXPECT_EQ(percentDecoded(percentEncoded(bytes)), bytes);
    EXPECT_EQ(percentEncoded("a b/&"), "a%20b%2F%26");
}

TEST(UUID, isRandomAndOfItsForm)
{
    const std::string form = "hhhhhhhh-hhhh-4hhh-vhhh-hhhhhhhhhhhh";
    const auto fits = [](char c, char wanted) {
        if (wanted != 'h' && wanted != 'v')
            return c == wanted;
        return std::string_view(wanted == 'h' ? "0123456789ABCDEF" : "89AB").find(c) != std::string_view::npos;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = makeUUID();
        EXPECT_TRUE(std::equal(id.begin(), id.end(), form.begin(), form.end(), fits)) << id;
        EXPECT_TRUE(seen.insert(id).second);
    }
}

} // namespace platform
