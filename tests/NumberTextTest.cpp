// Numbers as the screen shows them: printf's own rounding and signs, the units after them,
// and the 48-character cut of the 8-bit buffer.
#include "ui/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberTextTest, FormatsAsPrintfDoes)
{
    struct Case
    {
        const char* name;
        QString text;
        const char* expected;
    };
    // 180.5, 181.5 and 0.125 are exact in binary, so they are true ties and go to the even
    // neighbour: 180, 182 and 0.12. 12.3456 is no tie at three decimals and simply goes to the
    // nearest, 12.346.
    const Case cases[] = {
        {"course tie rounds to even", FormatNumber("%.0f°", 180.5), "180°"},
        {"course tie rounds to even upwards", FormatNumber("%.0f°", 181.5), "182°"},
        {"hundredths tie on an exact binary value", FormatNumber("%.2f", 0.125), "0.12"},
        {"small negative keeps its sign", FormatNumber("%.2f", -0.001), "-0.00"},
        {"negative zero keeps its sign", FormatNumber("%.1f", -0.0), "-0.0"},
        {"odometer", FormatNumber("%.3f", 12.3456), "12.346"},
        {"run target with its unit", FormatNumber("%d км/ч", 100), "100 км/ч"},
        {"port", FormatNumber("COM%d:", 3), "COM3:"},
        {"largest baud rate", FormatNumber("%lu", 4294967295ul), "4294967295"},
        {"altitudes", FormatNumber("%d / %d", -3, 12), "-3 / 12"},
        {"run time keeps its trailing space", FormatNumber("%.1f ", 7.36), "7.4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    }
}

TEST(NumberTextTest, CutsAfter48CharactersCountingTheDegreeSignAsOne)
{
    // 5e46 prints with 47 digits, so the degree sign is the 48th character and stays; 5e47 fills
    // the 48 by itself and the sign is dropped. In UTF-8 the sign takes two bytes, so counting
    // those would already cut it in the first case.
    const QString digits47 = FormatNumber("%.0f", 5e46);
    ASSERT_EQ(digits47.size(), 47);
    EXPECT_EQ(FormatNumber("%.0f°", 5e46), digits47 + u'°');
    const QString digits48 = FormatNumber("%.0f", 5e47);
    ASSERT_EQ(digits48.size(), 48);
    EXPECT_EQ(FormatNumber("%.0f°", 5e47), digits48);
}

}  // namespace
