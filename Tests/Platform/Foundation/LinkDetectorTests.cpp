#include "Platform/Foundation/LinkDetector.h"

#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace platform {

void PrintTo(const DetectedLink& link, std::ostream* out);
void PrintTo(const DetectedLink& link, std::ostream* out) { *out << link.location << "+" << link.length << " " << link.address; }

namespace {

struct Case {
    const char* text;
    const char* part; // of the text, where it is a link; null for none
    const char* address = nullptr; // where it is not the part itself
};

// The link itself and what stands around it are compared, so that a text may hold the part twice.
void expectLinks(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const auto links = detectLinks(text);
        if (!c.part) {
            EXPECT_EQ(links, std::vector<DetectedLink> {});
            continue;
        }
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(text.substr(links[0].location, links[0].length), c.part);
        EXPECT_EQ(links[0].address, c.address ? c.address : c.part);
        EXPECT_TRUE(URL::parse(links[0].address));
    }
}

std::vector<std::string> addresses(const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& link : detectLinks(text))
        found.push_back(link.address);
    return found;
}

TEST(LinkDetector, findsAddressesWithAScheme)
{
    expectLinks({
        { "see https://example.com today", "https://example.com" },
        { "HTTPS://EXAMPLE.COM/SALE", "HTTPS://EXAMPLE.COM/SALE" },
        { "https://sub.domain.example.co.uk/a/b.html", "https://sub.domain.example.co.uk/a/b.html" },
        { "https://example.madeup/x", "https://example.madeup/x" },
        { "http://localhost:3000/cart", "http://localhost:3000/cart" },
        { "http://intranet", "http://intranet" },
        { "https://example.com:8443/a?b=c&d[]=e#f", "https://example.com:8443/a?b=c&d[]=e#f" },
        { "https://example.com?code=SALE", "https://example.com?code=SALE" },
        { "https://example.com#top", "https://example.com#top" },
        { "https://example.com/@maker", "https://example.com/@maker" },
        { "https://my_shop.example.com/", "https://my_shop.example.com/" },
        { "https://example.com/100%25", "https://example.com/100%25" },
        { "https://web.example/2020/https://example.org/", "https://web.example/2020/https://example.org/" },
        { "seehttps://example.com", nullptr },
        { "look:https://example.com", "https://example.com" },
    });
}

TEST(LinkDetector, findsBareHostsOfKnownDomains)
{
    expectLinks({
        { "example.com", "example.com", "http://example.com" },
        { "EXAMPLE.COM", "EXAMPLE.COM", "http://EXAMPLE.COM" },
        { "go to www.example.com now", "www.example.com", "http://www.example.com" },
        { "www.example.newdomain", "www.example.newdomain", "http://www.example.newdomain" },
        { "mivora-shop.de", "mivora-shop.de", "http://mivora-shop.de" },
        { "a.b.c.example.co.uk", "a.b.c.example.co.uk", "http://a.b.c.example.co.uk" },
        { "example.shop/sale?x=1", "example.shop/sale?x=1", "http://example.shop/sale?x=1" },
        { "example.org:8080", "example.org:8080", "http://example.org:8080" },
        { "bit.ly/3xYz", "bit.ly/3xYz", "http://bit.ly/3xYz" },
        { "Link:example.com", "example.com", "http://example.com" },
        { "163.com", "163.com", "http://163.com" },
    });
}

TEST(LinkDetector, leavesTheSentenceAroundAnAddressAlone)
{
    expectLinks({
        { "Is it https://example.com/a?", "https://example.com/a" },
        { "(https://example.com/a)", "https://example.com/a" },
        { "(see https://example.com/a_(b))", "https://example.com/a_(b)" },
        { "[shop](https://example.com/a).", "https://example.com/a" },
        { "\"https://example.com/a\"", "https://example.com/a" },
        { "\u201chttps://example.com/a\u201d", "https://example.com/a" },
        { "<https://example.com/a>", "https://example.com/a" },
        { "https://example.com/a...", "https://example.com/a" },
        { "https://example.com/a!!!1", "https://example.com/a!!!1" },
        { "*https://example.com/a*", "https://example.com/a" },
        { "'https://example.com/a';", "https://example.com/a" },
        { "https://example.com\u3000@you", "https://example.com" },
        { "example.com.", "example.com", "http://example.com" },
        { "example.com:", "example.com", "http://example.com" },
        { "example.com:99999", "example.com", "http://example.com" },
        { "example.com's", "example.com", "http://example.com" },
        { "so...example.com...", "example.com", "http://example.com" },
        { "https://example.com/sale\U0001f525\U0001f525", "https://example.com/sale" },
        { "\U0001f525example.com\U0001f525", "example.com", "http://example.com" },
        { "https://example.com/a\u200bb", "https://example.com/a" },
        { "https://example.com/\u202egpj", "https://example.com/" },
        { "https://example.com\nnext", "https://example.com" },
    });
    EXPECT_EQ(addresses("https://a.com/x,https://b.com/y;http://c.com"),
        (std::vector<std::string> { "https://a.com/x", "https://b.com/y", "http://c.com" }));
    EXPECT_EQ(addresses("a.com, b.com und c.de"), (std::vector<std::string> { "http://a.com", "http://b.com", "http://c.de" }));
}

TEST(LinkDetector, findsNumericHosts)
{
    expectLinks({
        { "http://192.168.0.1", "http://192.168.0.1" },
        { "192.168.0.1:8080/x", "192.168.0.1:8080/x", "http://192.168.0.1:8080/x" },
        { "10.0.0.1/admin", "10.0.0.1/admin", "http://10.0.0.1/admin" },
        { "version 1.2.3.4 is out", nullptr },
        { "http://[2001:db8::1]:8080/x", "http://[2001:db8::1]:8080/x" },
        { "http://[::1]", "http://[::1]" },
        { "http://[nonsense]/", nullptr },
        { "http://999.1.1.1/", nullptr },
        { "http://12345", nullptr },
        { "192.168.0/24", nullptr },
    });
}

TEST(LinkDetector, findsHostsInAnyScript)
{
    expectLinks({
        { "https://m\u00fcnchen.de/stra\u00dfe", "https://m\u00fcnchen.de/stra\u00dfe", "https://xn--mnchen-3ya.de/stra%C3%9Fe" },
        { "m\u00fcnchen.de", "m\u00fcnchen.de", "http://xn--mnchen-3ya.de" },
        { "\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444", "\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444",
            "http://xn--e1afmkfd.xn--p1ai" },
        { "\u041f\u0440\u0438\u0432\u0435\u0442.\u043a\u0430\u043a \u0434\u0435\u043b\u0430", nullptr },
        { "xn--mnchen-3ya.de", "xn--mnchen-3ya.de", "http://xn--mnchen-3ya.de" },
        { "\u770b\u770bhttps://example.com\u5427", "https://example.com" },
        { "\u770b\u770bexample.com\u5427", "example.com", "http://example.com" },
        { "\u4f8b\u3048.jp\u3002", "\u4f8b\u3048.jp", "http://xn--r8jz45g.jp" },
        { "https://example.com/\u65e5\u672c\uff0c\u597d", "https://example.com/\u65e5\u672c",
            "https://example.com/%E6%97%A5%E6%9C%AC" },
        { "\u05e8\u05d0\u05d5 example.co.il \u05e2\u05db\u05e9\u05d9\u05d5", "example.co.il", "http://example.co.il" },
        { "\u0634\u0627\u0647\u062f https://example.com/a\u060c \u0627\u0644\u0622\u0646", "https://example.com/a" },
    });
}

TEST(LinkDetector, leavesWhatIsNoAddressOfTheWeb)
{
    const char* const texts[] = { "", "3.5", "$19.99", "e.g. this", "i.e.", "U.S.A.", "a.m.", "file.txt", "index.html", "run.sh",
        "README.md", "Node.js", "v1.2.3", "5.kg", "10.30am", "nice.is it new", "ok.it was", "wow.So cute", "Lovely.Shop now",
        "thanks...bye", "com", ".com", "example.", "..com", "a..b", "-.com", "http://", "https://.", "http:///path", "http:/",
        "://example.com", "me@example.com", "first.last@mail.example.com", "me+tag@example.co.uk", "mailto:me@example.com",
        "@shop.example.com", "#sale.com", "ftp://example.com", "javascript:alert(1)//example.com", "file:///etc/example.com",
        "https://user@example.com/", "https://user:secret@example.com/", "http://paypal.com@evil.com", "C:\\shop\\example.com",
        "photos/example.com", "example.com@elsewhere.com", "x://https://example.com", "\xff\xfe.com" };
    for (const char* const text : texts)
        EXPECT_EQ(addresses(text), std::vector<std::string> {}) << text;
}

TEST(LinkDetector, wordsThatAreDomainsNeedASign)
{
    expectLinks({
        { "www.nice.is", "www.nice.is", "http://www.nice.is" },
        { "nice.is/a", "nice.is/a", "http://nice.is/a" },
        { "nice.it:80", "nice.it:80", "http://nice.it:80" },
        { "shop.nice.it", "shop.nice.it", "http://shop.nice.it" },
        { "https://nice.is", "https://nice.is" },
        { "mivora.live/show/5", "mivora.live/show/5", "http://mivora.live/show/5" },
    });
}

TEST(LinkDetector, invalidBytesEndAnAddress)
{
    EXPECT_EQ(detectLinks("https://example.com/a\xff\xff"), (std::vector<DetectedLink> { { 0, 21, "https://example.com/a" } }));
    EXPECT_EQ(detectLinks("\xc3https://example.com\xc3"), (std::vector<DetectedLink> { { 1, 19, "https://example.com" } }));
    EXPECT_EQ(detectLinks(std::string("example.com\0x", 13)), (std::vector<DetectedLink> { { 0, 11, "http://example.com" } }));
}

// Whatever is said: links come in order, begin and end between characters, and lead to the web.
TEST(LinkDetector, whatItFindsIsAlwaysAnAddress)
{
    const std::string parts[] = { "http://", "https://", "www.", "a", "example", ".com", ".", "..", ":", "80", "/", "?", "#", "@",
        "[", "]", "::1", "(", ")", "-", "_", "%", "%41", " ", "\n", ",", "!", "\"", "\u00fc", "\u770b", "\u05d0", "\u0301",
        "\U0001f525", "\u200d", "\u202e", "\u3002", "\xff", "\xc3", "1.2.3.4", "is", "xn--", std::string(1, '\0') };
    std::mt19937 random(7);
    std::size_t found = 0;
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        for (auto count = random() % 14; count > 0; --count)
            text += parts[random() % std::size(parts)];
        std::size_t done = 0;
        for (const DetectedLink& link : detectLinks(text)) {
            SCOPED_TRACE(testing::PrintToString(text));
            ASSERT_GE(link.location, done);
            ASSERT_GT(link.length, 0u);
            done = link.location + link.length;
            ASSERT_LE(done, text.size());
            ASSERT_TRUE(isValidUTF8(text.substr(link.location, link.length)));
            const auto url = URL::parse(link.address);
            ASSERT_TRUE(url);
            ASSERT_TRUE(url->scheme() == "http" || url->scheme() == "https");
            ASSERT_GE(link.address.find('@'), link.address.find_first_of("/?#", 8)) << "no user before the host";
            ++found;
        }
    }
    EXPECT_GT(found, 1000u);
}

// Texts that would take minutes if any part of the work grew faster than they do.
TEST(LinkDetector, hugeTextsTakeTheirLengthsTime)
{
    const auto repeated = [](const std::string& part) {
        std::string text;
        while (text.size() < 400'000)
            text += part;
        return text;
    };
    for (const char* const part :
        { "a", "a.", ".", "-", "a-", "@", "a@", ":", "http://", "http://a", "http://a,", "http://a:", "://", "http://a.com/(",
            "https://a.com/)", "http://[", "()", "a.com ", "a.com/", "\u00e4.", "\u4f8b", "\xff", "x.io?" }) {
        const auto links = detectLinks(repeated(part));
        EXPECT_LE(links.size(), 100'000u) << part;
    }
    EXPECT_EQ(detectLinks("https://a.com/" + repeated(")")).at(0).address, "https://a.com/");
    EXPECT_EQ(detectLinks("https://a.com/" + repeated("x")).at(0).length, 400'014u);
}

} // namespace
} // namespace platform
