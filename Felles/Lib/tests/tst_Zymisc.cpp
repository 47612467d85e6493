/*
 * Tests GetCmdLineSwitchValue against a table of command lines, checking the value found for one
 * switch name under given switch characters and case rule.
 */
#include "Zymisc.h"

#include <gtest/gtest.h>

TEST(CmdLineSwitchTest, Table)
{
    // The cases show the rules: a switch directly followed by another switch or by nothing has no
    // value, a name without a switch character is not a switch, and a repeated switch yields its
    // first value ("-a 7 -a 8" gives "7").
    struct Case {
        QStringList arguments; // after the program's path
        QString name;
        QString chars;
        bool ignoreCase;
        QString expected;
    } cases[] = {
        {{"-u", "kurator/@nax_demo"}, "u", "-", true, "kurator/@nax_demo"},
        {{"-U", "kurator/@nax_demo"}, "u", "-", true, "kurator/@nax_demo"},
        {{"-U", "kurator/@nax_demo"}, "u", "-", false, ""},
        {{"/u", "x"}, "u", "-/", true, "x"},
        {{"/u", "x"}, "u", "-", true, ""},
        {{"-u", "-a", "7"}, "u", "-", true, ""},
        {{"-u", "-a", "7"}, "a", "-", true, "7"},
        {{"-a", "7", "-u"}, "u", "-", true, ""},
        {{"u", "x"}, "u", "-", true, ""},
        {{"-p", "pakke.bpl", "-a", "3"}, "a", "-", true, "3"},
        {{"-a", "7", "-a", "8"}, "a", "-", true, "7"},
        {{}, "u", "-", true, ""},
        // "/" is a switch only before a bare name: paths and logons that begin with it are values.
        {{"/U", "kurator/@nax_demo"}, "u", "-/", true, "kurator/@nax_demo"},
        {{"-p", "/opt/nax/pakke.bpl", "-a", "3"}, "p", "-/", true, "/opt/nax/pakke.bpl"},
        {{"/p", "/opt/nax/pakke.bpl", "/a", "3"}, "a", "-/", true, "3"},
        {{"-u", "/@nax_demo"}, "u", "-/", true, "/@nax_demo"},
        {{"-u", "/", "x"}, "u", "-/", true, "/"},
    };
    for (const auto& c : cases) {
        // The program path goes first because the parameters searched include it, just as a real
        // command line does.
        const QStringList parameters = QStringList{QStringLiteral("/opt/nax/NAX")} + c.arguments;
        // The streamed arguments and switch name identify which row failed.
        EXPECT_EQ(GetCmdLineSwitchValue(c.name, c.chars, c.ignoreCase, parameters), c.expected)
            << qPrintable(c.arguments.join(' ')) << " switch " << qPrintable(c.name);
    }
}
