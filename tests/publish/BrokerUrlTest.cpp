// The --mqtt and PUBLISH broker URLs, including the ones that must be refused with a reason.
#include <gtest/gtest.h>

#include "publish/BrokerUrl.h"

TEST(BrokerUrl, ReadsEveryPart) {
    BrokerUrl url;
    std::string error;
    ASSERT_TRUE(BrokerUrl::parse("mqtt://127.0.0.1", url, error)) << error;
    EXPECT_EQ(url.host, "127.0.0.1");
    EXPECT_EQ(url.port, 1883);
    EXPECT_EQ(url.prefix, "tarno");
    EXPECT_FALSE(url.hasCredentials);
    EXPECT_FALSE(url.retain);
    EXPECT_EQ(url.qos, 0);

    ASSERT_TRUE(BrokerUrl::parse(
        "mqtt://ann:p%40ss%3Aw@broker.lan:8883/site/floor-1?retain=1&qos=1", url, error))
        << error;
    EXPECT_TRUE(url.hasCredentials);
    EXPECT_EQ(url.user, "ann");
    EXPECT_EQ(url.password, "p@ss:w");
    EXPECT_EQ(url.host, "broker.lan");
    EXPECT_EQ(url.port, 8883);
    EXPECT_EQ(url.prefix, "site/floor-1");
    EXPECT_TRUE(url.retain);
    EXPECT_EQ(url.qos, 1);
    EXPECT_EQ(url.display(), "mqtt://ann@broker.lan:8883/site/floor-1");  // no password

    ASSERT_TRUE(BrokerUrl::parse("mqtt://[::1]:1884?qos=2", url, error)) << error;
    EXPECT_EQ(url.host, "::1");
    EXPECT_EQ(url.port, 1884);
    EXPECT_EQ(url.qos, 2);
    EXPECT_EQ(url.display(), "mqtt://[::1]:1884/tarno");

    ASSERT_TRUE(BrokerUrl::parse("mqtt://u@h", url, error)) << error;  // user without password
    EXPECT_EQ(url.user, "u");
    EXPECT_EQ(url.password, "");
}

TEST(BrokerUrl, RefusesWithAReasonAndLeavesTheOldValue) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"tcp://host", "must start with mqtt://"},
        {"mqtts://host", "must start with mqtt://"},
        {"mqtt://", "no host"},
        {"mqtt://:1883", "no host"},
        {"mqtt://host:", "port must be 1 to 65535"},
        {"mqtt://host:0", "port must be 1 to 65535"},
        {"mqtt://host:65536", "port must be 1 to 65535"},
        {"mqtt://host:99999999999", "port must be 1 to 65535"},
        {"mqtt://host:12a", "port must be 1 to 65535"},
        {"mqtt://[::1", "unclosed ["},
        {"mqtt://[::1]x", "text after the broker host"},
        {"mqtt://host/", "topic prefix"},
        {"mqtt://host/a//b", "topic prefix"},
        {"mqtt://host/a/", "topic prefix"},
        {"mqtt://host/a/#", "topic prefix"},
        {"mqtt://host/+/b", "topic prefix"},
        {"mqtt://:pw@host", "bad user name or password"},
        {"mqtt://u%4:pw@host", "bad user name or password"},
        {"mqtt://u:p%zz@host", "bad user name or password"},
        {"mqtt://host?qos=3", "unknown broker URL option 'qos=3'"},
        {"mqtt://host?retain=yes", "unknown broker URL option 'retain=yes'"},
        {"mqtt://host?qos=1&", "unknown broker URL option ''"},
        {"mqtt://host?", "unknown broker URL option ''"},
    };
    for (const Case& c : cases) {
        BrokerUrl url;
        url.host = "kept";
        std::string error;
        EXPECT_FALSE(BrokerUrl::parse(c.text, url, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(url.host, "kept") << c.text;
    }
}
