/*
 * Checks how SSIP addresses in the forms speech-dispatcher writes are parsed, and how the address
 * is chosen from the environment. Each parameter case feeds a text to ParseSsipAddress and expects
 * one string: the parsed address's Text(), or the message of the ESpeechError it throws. That lets
 * success and failure share one column. ScopedEnv sets or unsets XDG_RUNTIME_DIR, SPEECHD_ADDRESS,
 * HOME and XDG_CACHE_HOME for the scope of each block, so the defaults derived from them are
 * fixed.
 */
#include "CaseName.h"
#include "ScopedEnv.h"

#include "voices/SpeechError.h"
#include "voices/SsipAddress.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sermora::test {
namespace {

// One table row; its name is what PrintTo and CaseName show for the case.
struct AddressCase {
    const char* name;
    std::string text;
    std::string address; // as SsipAddress::Text() gives it, or the failure's message
};

// Makes gtest print only the case name in failure output, not the raw bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class ParseSsipAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ParseSsipAddressTest, ReadsTheFormsSpeechDispatcherWrites)
{
    // Fixed so that the forms without a path expand to /run/user/7/speech-dispatcher/speechd.sock.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    std::string found;
    // A failure is turned into its message so that one EXPECT_EQ covers both outcomes; an
    // exception of another type still fails the test.
    try {
        found = ParseSsipAddress(GetParam().text).Text();
    } catch (const ESpeechError& e) {
        found = e.what();
    }
    EXPECT_EQ(found, GetParam().address);
}

// Ipv6Host expects ":::1:6561" back unchanged, so the colons inside the host must not be mistaken
// for the port separator. SocketPathTooLong builds a path of 1 + 107 = 108 bytes, one over the
// limit the message names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSsipAddressTest,
    ::testing::Values(
        AddressCase{"UnixSocket", "unix_socket:/tmp/a b/speechd.sock",
                    "unix_socket:/tmp/a b/speechd.sock"},
        AddressCase{"UnixSocketWithoutPath", "unix_socket",
                    "unix_socket:/run/user/7/speech-dispatcher/speechd.sock"},
        AddressCase{"InetSocket", "inet_socket:192.168.0.34:6563",
                    "inet_socket:192.168.0.34:6563"},
        AddressCase{"InetSocketWithoutHostAndPort", "inet_socket", "inet_socket:127.0.0.1:6560"},
        AddressCase{"Localhost", "inet_socket:localhost", "inet_socket:127.0.0.1:6560"},
        AddressCase{"Ipv6Host", "inet_socket:::1:6561", "inet_socket:::1:6561"},
        AddressCase{"OtherMethod", "tcp:6560",
                    "The speech-dispatcher address \"tcp:6560\" is neither unix_socket:PATH nor "
                    "inet_socket:HOST:PORT"},
        AddressCase{"HostName", "inet_socket:speech.example:6560",
                    "The speech-dispatcher address \"inet_socket:speech.example:6560\" names a "
                    "host that is not an IP address"},
        AddressCase{"PortZero", "inet_socket:127.0.0.1:0",
                    "The speech-dispatcher address \"inet_socket:127.0.0.1:0\" names no port "
                    "from 1 to 65535"},
        AddressCase{"PortTooLarge", "inet_socket:127.0.0.1:65536",
                    "The speech-dispatcher address \"inet_socket:127.0.0.1:65536\" names no port "
                    "from 1 to 65535"},
        AddressCase{"SocketPathTooLong", "unix_socket:/" + std::string(107, 's'),
                    "The speech-dispatcher address \"unix_socket:/" + std::string(107, 's')
                        + "\" names a socket path longer than 107 bytes"}),
    sermora::test::CaseName());

// isDefault holds only when SPEECHD_ADDRESS is unset or empty. Naming the usual socket explicitly
// yields the same path but is not default.
TEST(SpeechDispatcherAddress, IsTheDefaultSocketOnlyWithoutSpeechdAddress)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    {
        // std::nullopt removes the variable for the block instead of setting it to a value.
        const ScopedEnv address("SPEECHD_ADDRESS", std::nullopt);
        const SsipAddress found = SpeechDispatcherAddress();
        EXPECT_EQ(found.Text(), "unix_socket:/run/user/7/speech-dispatcher/speechd.sock");
        EXPECT_TRUE(found.isDefault);
    }
    {
        // An empty value is treated like an unset one.
        const ScopedEnv address("SPEECHD_ADDRESS", "");
        EXPECT_TRUE(SpeechDispatcherAddress().isDefault);
    }
    {
        // The usual socket, but named: the user runs the service there.
        const ScopedEnv address("SPEECHD_ADDRESS", "unix_socket");
        EXPECT_FALSE(SpeechDispatcherAddress().isDefault);
    }
}

// Without XDG_RUNTIME_DIR the socket is looked for under XDG_CACHE_HOME, and without that under
// HOME/.cache.
TEST(SpeechDispatcherAddress, FallsBackToTheCacheFolderWithoutARuntimeFolder)
{
    const ScopedEnv address("SPEECHD_ADDRESS", std::nullopt);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv home("HOME", "/home/u");
    {
        const ScopedEnv cache("XDG_CACHE_HOME", "/var/cache/u");
        EXPECT_EQ(SpeechDispatcherAddress().Text(),
                  "unix_socket:/var/cache/u/speech-dispatcher/speechd.sock");
    }
    // Declared after the inner block has closed, so the inner ScopedEnv has already restored the
    // value before this one unsets it.
    const ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(SpeechDispatcherAddress().Text(),
              "unix_socket:/home/u/.cache/speech-dispatcher/speechd.sock");
}

} // namespace
} // namespace sermora::test
