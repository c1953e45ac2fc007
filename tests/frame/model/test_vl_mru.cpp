/*
 * Checks the list of recently used questionnaire paths: a new path goes on top and at most five
 * stay, a path already listed keeps its place, menu texts escape ampersands, and build and store
 * move the list to and from the five MRU texts of the global settings only while useMRU is set.
 */
#include <gtest/gtest.h>

#include "frame/model/VL_mru.h"
#include "frame/model/VL_settings.h"

TEST(MruList, NewPathsGoOnTopAndAtMostFiveStay)
{
    // Five adds come out newest first; the sixth add pushes out "/q/1.VL", the oldest.
    TMruList list;
    for (const char* path : {"/q/1.VL", "/q/2.VL", "/q/3.VL", "/q/4.VL", "/q/5.VL"})
        EXPECT_TRUE(list.add(path));
    EXPECT_EQ(list.entries(), (QStringList{"/q/5.VL", "/q/4.VL", "/q/3.VL", "/q/2.VL", "/q/1.VL"}));
    EXPECT_TRUE(list.add("/q/6.VL"));
    EXPECT_EQ(list.entries(), (QStringList{"/q/6.VL", "/q/5.VL", "/q/4.VL", "/q/3.VL", "/q/2.VL"}));
}

TEST(MruList, APathAlreadyListedIsNotMovedButOneDifferingInCaseIsAnotherFile)
{
    TMruList list;
    list.add("/q/Alpha.VL");
    list.add("/q/Beta.VL");
    // add returns false and changes nothing for a path already listed; paths compare
    // case-sensitively, so "/q/alpha.VL" is a new entry on top.
    EXPECT_FALSE(list.add("/q/Alpha.VL"));
    EXPECT_EQ(list.entries(), (QStringList{"/q/Beta.VL", "/q/Alpha.VL"}));
    EXPECT_TRUE(list.add("/q/alpha.VL"));
    EXPECT_EQ(list.entries(), (QStringList{"/q/alpha.VL", "/q/Beta.VL", "/q/Alpha.VL"}));
}

TEST(MruList, AmpersandPathKeepsItsExactTextAndShowsIt)
{
    TMruList list;
    const QString path = "/q/R&D/Tom & Jerry.VL";
    list.add(path);
    EXPECT_EQ(list.entries().first(), path);
    EXPECT_FALSE(list.add(path)); // compared as stored, not stripped of its "&"
    // The same path without its ampersands is a different path and is added.
    EXPECT_TRUE(list.add("/q/RD/Tom  Jerry.VL"));
    // menuCaption doubles each "&" so the menu shows it instead of taking it as an accelerator;
    // the hint names only the file name.
    EXPECT_EQ(TMruList::menuCaption(path), "/q/R&&D/Tom && Jerry.VL");
    EXPECT_EQ(TMruList::menuHint(path), "Open the Questionnaire \"Tom & Jerry.VL\"");

    // store writes newest first, so the path added before "/q/RD/Tom  Jerry.VL" lands in MRU[1].
    TGlobalSettings settings;
    list.store(settings);
    EXPECT_EQ(settings.MRU[1], path);
}

TEST(MruList, BuildTakesTheStoredTextsOnlyWhenInUseAndTheFirstIsSet)
{
    // build skips empty texts between entries, but takes nothing when the first text is empty or
    // useMRU is off.
    const struct
    {
        bool useMRU;
        std::array<QString, 5> texts;
        QStringList expected;
    } cases[] = {
        {true, {"/a.VL", "/b.VL", "", "/c.VL", ""}, {"/a.VL", "/b.VL", "/c.VL"}},
        {true, {"", "/b.VL", "/c.VL", "", ""}, {}},
        {false, {"/a.VL", "/b.VL", "", "", ""}, {}},
        {true, {"/a.VL", "/b.VL", "/c.VL", "/d.VL", "/e.VL"}, {"/a.VL", "/b.VL", "/c.VL", "/d.VL", "/e.VL"}},
    };
    for (const auto& c : cases) {
        TGlobalSettings settings;
        settings.useMRU = c.useMRU;
        settings.MRU = c.texts;
        TMruList list;
        list.build(settings);
        EXPECT_EQ(list.entries(), c.expected) << c.texts[0].toStdString();
    }
}

TEST(MruList, StoreFillsTheFiveTextsOnlyWhenInUse)
{
    TMruList list;
    list.add("/a.VL");
    list.add("/b.VL");

    // With useMRU off, store leaves both the five texts and the list as they are.
    TGlobalSettings off;
    off.useMRU = false;
    off.MRU = {"/old0.VL", "", "/old2.VL", "", ""};
    list.store(off);
    EXPECT_EQ(off.MRU, (std::array<QString, 5>{"/old0.VL", "", "/old2.VL", "", ""}));
    EXPECT_EQ(list.entries().size(), 2);

    // With the default settings store writes the entries newest first, fills the rest with empty
    // texts and leaves the list empty.
    TGlobalSettings on;
    on.MRU = {"/x.VL", "/y.VL", "/z.VL", "/v.VL", "/w.VL"};
    list.store(on);
    EXPECT_EQ(on.MRU, (std::array<QString, 5>{"/b.VL", "/a.VL", "", "", ""}));
    EXPECT_TRUE(list.isEmpty());

    // A cleared list stores five empty texts, wiping out the old ones.
    list.clear();
    TGlobalSettings cleared;
    cleared.MRU = {"/x.VL", "", "", "", ""};
    list.store(cleared);
    EXPECT_EQ(cleared.MRU, (std::array<QString, 5>{}));
}
