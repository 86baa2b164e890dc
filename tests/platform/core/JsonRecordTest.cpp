#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/JsonRecord.h"

namespace jsontest {
enum class Kind { A = 0, B = 1, C = 2 };

struct Inner {
    int level = 4;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
};

struct Sample {
    int count = 7;
    float speed = 1.5f;
    bool on = true;
    std::string name = "runner";
    std::vector<int> list{1, 2};
    Kind kind = Kind::B;
    Inner inner;
    std::vector<Inner> inners;
    unsigned char small = 200;
    bool operator==(const Sample&) const = default;
};

struct Empty {};
}  // namespace jsontest

PIBBET_JSON_RECORD(jsontest::Inner, level, label);
PIBBET_JSON_RECORD(jsontest::Sample, count, speed, on, name, list, kind, inner, inners, small);
PIBBET_JSON_RECORD(jsontest::Empty);

namespace {
using engine::Json::FromString;
using engine::Json::ToString;
using jsontest::Sample;

Sample Changed() {
    Sample s;
    s.count = -42;
    s.speed = 0.1f;
    s.on = false;
    s.name = "Zoë \"quoted\"\n";
    s.list = {};
    s.kind = jsontest::Kind::C;
    s.inner = {9, "deep"};
    s.inners = {{1, "a"}, {2, "b"}};
    s.small = 0;
    return s;
}

TEST(JsonRecord, WritesCompactMembersInFieldOrder) {
    EXPECT_EQ(ToString(Sample{}),
              R"({"count":7,"speed":1.5,"on":true,"name":"runner","list":[1,2],"kind":1,)"
              R"("inner":{"level":4,"label":"inner"},"inners":[],"small":200})");
    EXPECT_EQ(ToString(jsontest::Empty{}), "{}");
}

TEST(JsonRecord, RoundTripKeepsEveryFieldExactly) {
    const Sample original = Changed();
    const std::string text = ToString(original);
    Sample loaded;
    ASSERT_TRUE(FromString(text, loaded)) << text;
    EXPECT_EQ(loaded, original);
    // Floats are written in their shortest form and still read back exactly.
    EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << text;

    for (float f : {0.f, -0.f, 1e-38f, 3.4e38f, 16777217.f, 1.f / 3.f}) {
        Sample s;
        s.speed = f;
        Sample back;
        ASSERT_TRUE(FromString(ToString(s), back));
        EXPECT_EQ(back.speed, f);
    }
}

TEST(JsonRecord, MissingMembersTakeConstructionDefaultsNotTheTargetsValues) {
    Sample out = Changed();
    ASSERT_TRUE(FromString(R"({"count":3,"inner":{"label":"x"}})", out));
    Sample expected;
    expected.count = 3;
    expected.inner.label = "x";  // inner.level back at its own default
    EXPECT_EQ(out, expected);
}

TEST(JsonRecord, UnknownMembersAreIgnored) {
    Sample out;
    ASSERT_TRUE(FromString(R"({"extra":[1,{"a":null}],"count":5,"inner":{"more":true},"zzz":"x"})", out));
    Sample expected;
    expected.count = 5;
    EXPECT_EQ(out, expected);
}

TEST(JsonRecord, WholeNumbersWrittenAsFloatsReadIntoIntegers) {
    Sample out;
    ASSERT_TRUE(FromString(R"({"count":3.0,"speed":2})", out));
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(out.speed, 2.f);
}

TEST(JsonRecord, BadTextFailsAndLeavesTargetUntouched) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "empty"},
        {"{", "truncated"},
        {R"({"count":1,)", "truncated after a member"},
        {"[]", "array"},
        {"7", "number"},
        {"null", "null"},
        {R"({"count":"abc"})", "text for an int"},
        {R"({"count":1.5})", "fraction for an int"},
        {R"({"count":1e20})", "int out of range"},
        {R"({"count":2147483648})", "one past the int range"},
        {R"({"count":true})", "bool for an int"},
        {R"({"speed":1e39})", "beyond float range"},
        {R"({"speed":"1"})", "text for a float"},
        {R"({"speed":null})", "null for a float"},
        {R"({"on":1})", "number for a bool"},
        {R"({"name":5})", "number for a text"},
        {R"({"list":[1,"a"]})", "bad element"},
        {R"({"list":{"0":1}})", "object for a list"},
        {R"({"inner":5})", "number for a record"},
        {R"({"inner":{"level":"x"}})", "bad member of a nested record"},
        {R"({"small":256})", "beyond an unsigned char"},
        {R"({"small":-1})", "negative for unsigned"},
        {"{\"name\":\"\xc3\x28\"}", "invalid UTF-8"},
        {R"({"count":1} {"count":2})", "two values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sample out = Changed();
        EXPECT_FALSE(FromString(c.text, out));
        EXPECT_EQ(out, Changed());
        EXPECT_STRNE(engine::Json::LastError(), "");
    }
}

TEST(JsonRecord, ValuesWithoutJsonFormAreNotWritten) {
    Sample s;
    s.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ToString(s), "");
    s.speed = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ToString(s), "");

    // Broken UTF-8 in a text is replaced, so the output always reads back.
    Sample bad;
    bad.name = "a\xff" "b";
    Sample back;
    ASSERT_TRUE(FromString(ToString(bad), back));
    EXPECT_EQ(back.name, "a\xef\xbf\xbd" "b");
}

}  // namespace
