// Letters and digits of any script, read from UTF-8 characters.
#include <gtest/gtest.h>

#include "engine/ui/LetterClasses.h"
#include "engine/ui/Utf8.h"

namespace {

using Engine::UI::Utf8::CodePoint;
using Engine::UI::Utf8::IsLetterOrDigit;

TEST(LetterClasses, LettersAndDigitsOfEveryScriptCountSymbolsAndSpacesDoNot) {
    struct Case {
        const char* character;
        bool letterOrDigit;
    };
    const Case cases[] = {
        {"a", true},  {"Z", true},  {"0", true},  {"9", true},  {"\xC3\xA9", true} /* é */,
        {"\xD0\x96", true} /* Cyrillic Zhe */,     {"\xE6\x97\xA5", true} /* CJK sun */,
        {"\xD9\xA3", true} /* Arabic-Indic three */, {"\xF0\x9D\x90\x80", true} /* bold A, 4 bytes */,
        {" ", false}, {":", false}, {"_", false}, {"\xC3\x97", false} /* multiplication sign */,
        {"\xE2\x82\xAC", false} /* euro */,       {"\xF0\x9F\x98\x80", false} /* emoji */,
        {"\xC2\xBD", false} /* one half: a number, not a decimal digit */,
    };
    for (const Case& c : cases) EXPECT_EQ(IsLetterOrDigit(CodePoint(c.character)), c.letterOrDigit) << c.character;
}

TEST(LetterClasses, CodePointsDecodeAndMalformedBytesAreReplacementCharacters) {
    EXPECT_EQ(CodePoint("A"), U'A');
    EXPECT_EQ(CodePoint("\xD0\x96"), U'\u0416');
    EXPECT_EQ(CodePoint("\xF0\x9D\x90\x80"), U'\U0001D400');
    for (std::string_view bad : {std::string_view("\xFF"), std::string_view("\xC3"), std::string_view("")})
        EXPECT_EQ(CodePoint(bad), 0xFFFDu);
    // As the splitter hands them out: a stray continuation byte is a character of its own.
    const auto characters = Engine::UI::Utf8::Characters("a\x80\xD0\x96");
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(CodePoint(characters[1]), 0xFFFDu);
    EXPECT_FALSE(IsLetterOrDigit(CodePoint(characters[1])));
}

}  // namespace
