/*
 * Checks how structs listed with PIBBET_JSON_RECORD become JSON text and are read back. ToString
 * gives the text, or an empty string when a value has no JSON form; FromString fills a target and
 * returns whether it could, and LastError holds the reason after a failure. Most cases compare
 * whole structs with their defaulted ==, so one lost or stray field is enough to fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/JsonRecord.h"

namespace jsontest {
// Goes into the text as its number, so Kind::B is written as 1.
enum class Kind { A = 0, B = 1, C = 2 };

struct Inner {
    int level = 4;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
};

// Most defaults differ from zero, so a field that was merely zeroed is not mistaken for one that
// got its default.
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

// A record may have no fields at all; it is written as {}.
struct Empty {};

struct Wide {
    std::int64_t s64 = 0;
    std::uint64_t u64 = 0;
    std::int32_t s32 = 0;
    bool operator==(const Wide&) const = default;
};
}  // namespace jsontest

// The order of the names in the list is the order of the members in the text.
PIBBET_JSON_RECORD(jsontest::Inner, level, label);
PIBBET_JSON_RECORD(jsontest::Sample, count, speed, on, name, list, kind, inner, inners, small);
PIBBET_JSON_RECORD(jsontest::Empty);
PIBBET_JSON_RECORD(jsontest::Wide, s64, u64, s32);

namespace {
using engine::Json::FromString;
using engine::Json::ToString;
using jsontest::Sample;

// Every field differs from its default, so a field dropped on the way out or back shows up as a
// difference. The empty list matters too: reading it must clear the default {1, 2}.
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

// The search text ends in a comma to rule out further digits: 0.1f widened to a double would print
// as 0.10000000149011612.
TEST(JsonRecord, RoundTripKeepsEveryFieldExactly) {
    const Sample original = Changed();
    const std::string text = ToString(original);
    Sample loaded;
    ASSERT_TRUE(FromString(text, loaded)) << text;
    EXPECT_EQ(loaded, original);
    // Floats are written in their shortest form and still read back exactly.
    EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << text;

    // The largest floats are written as 3.4028235e+38, a hair above them as
    // doubles: they must still read back.
    for (float f : {0.f, -0.f, 1e-38f, 3.4e38f, 16777217.f, 1.f / 3.f, std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()}) {
        Sample s;
        s.speed = f;
        Sample back;
        ASSERT_TRUE(FromString(ToString(s), back));
        EXPECT_EQ(back.speed, f);
    }
}

// The target starts out changed, so any value kept from it would show. The nested record follows
// the same rule: inner.level goes from 9 to its default 4, not to zero.
TEST(JsonRecord, MissingMembersTakeConstructionDefaultsNotTheTargetsValues) {
    Sample out = Changed();
    ASSERT_TRUE(FromString(R"({"count":3,"inner":{"label":"x"}})", out));
    Sample expected;
    expected.count = 3;
    expected.inner.label = "x";  // inner.level back at its own default
    EXPECT_EQ(out, expected);
}

// Unknown members are skipped whatever they hold, nested lists and null included, and inside a
// nested record as well.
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

// Reading is all or nothing. In the row cut off after "count":1 the 1 was already readable, yet
// the target must still hold -42.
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
        // A changed target tells an untouched one from one that was reset to defaults.
        Sample out = Changed();
        EXPECT_FALSE(FromString(c.text, out));
        EXPECT_EQ(out, Changed());
        EXPECT_STRNE(engine::Json::LastError(), "");
    }
}

// Whole numbers written with a point or an exponent are read into integer
// fields only when the field can hold them. The edges of the 64-bit types
// are powers of two, so the first value past them is exactly representable.
TEST(JsonRecord, WholeFloatsAtTheEdgesOfWideIntegers) {
    struct Case {
        const char* text;
        bool accepted;
        jsontest::Wide expected;
    };
    // Doubles just below 2^63 are 1024 apart and just below 2^64 they are 2048 apart, which gives
    // 9223372036854774784 and 18446744073709549568 as the largest accepted values. The lower edge
    // -2^63 is itself a double and fits. The 32-bit minimum is spelled as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {R"({"s64":9.2233720368547758e18})", false, {}},   // 2^63
        {R"({"s64":-9.2233720368547758e18})", true, {std::numeric_limits<std::int64_t>::min(), 0, 0}},
        {R"({"s64":-9.2233720368547779e18})", false, {}},  // the next double below -2^63
        {R"({"s64":9.2233720368547748e18})", true, {9223372036854774784, 0, 0}},  // the largest double below 2^63
        {R"({"u64":1.8446744073709552e19})", false, {}},   // 2^64
        {R"({"u64":1.8446744073709550e19})", true, {0, 18446744073709549568u, 0}},
        {R"({"u64":-1.0})", false, {}},
        {R"({"u64":-0.0})", true, {}},
        {R"({"s32":2147483648.0})", false, {}},
        {R"({"s32":2147483647.0})", true, {0, 0, 2147483647}},
        {R"({"s32":-2147483648.0})", true, {0, 0, -2147483647 - 1}},
        {R"({"s32":-2147483649.0})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The sevens serve both outcomes: a refused text must leave all three, and an accepted one
        // must set the fields it does not name back to 0.
        const jsontest::Wide untouched{7, 7, 7};
        jsontest::Wide out = untouched;
        EXPECT_EQ(FromString(c.text, out), c.accepted);
        EXPECT_EQ(out, c.accepted ? c.expected : untouched);
    }
}

// One NaN or infinity makes the whole result empty; the record is not written with that field left
// out.
TEST(JsonRecord, ValuesWithoutJsonFormAreNotWritten) {
    Sample s;
    s.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ToString(s), "");
    s.speed = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ToString(s), "");

    // Broken UTF-8 in a text is replaced, so the output always reads back.
    Sample bad;
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    // The bytes ef bf bd expected below are the UTF-8 form of the replacement character U+FFFD.
    bad.name = "a\xff" "b";
    Sample back;
    ASSERT_TRUE(FromString(ToString(bad), back));
    EXPECT_EQ(back.name, "a\xef\xbf\xbd" "b");
}

}  // namespace

// Past a record's limits the reason says which limit, not "not valid JSON":
// a log line must tell a huge but well-formed file from a broken one.
TEST(JsonRecord, TextPastTheLimitsSaysWhichLimit) {
    // Builds 10001 objects of one member each, one past the limit. Objects do not fit a list of
    // ints either, but the reason expected is the limit.
    std::string many = R"({"list":[)";
    for (int i = 0; i < 10001; ++i) many += std::string(i ? "," : "") + "{\"k\":1}";
    many += "]}";
    // The 70 brackets are balanced, so the text is valid JSON and only its depth goes past 64.
    const std::string deep = "{\"inner\":" + std::string(70, '[') + std::string(70, ']') + "}";
    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {many, "more than 10000 members"},
        {deep, "nested more than 64 deep"},
        {"{\"count\":", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sample out = Changed();
        EXPECT_FALSE(FromString(c.text, out));
        // Compares the exact wording, so a change to these reasons has to be made here too.
        EXPECT_STREQ(engine::Json::LastError(), c.why);
    }
}
