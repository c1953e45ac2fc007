/*
 * Holds the tables the dialog's units read by position: operator captions with the code at the
 * same index, the order captions, the grouping methods, and the destination captions with the icon
 * at the same index, plus fixed colours and a helper that sets an editor's colours.
 */
#pragma once

// What the units of the analysis dialog share: its colours, the captions of its lists and the
// six grouping methods. Used by the dialog's own units only.

#include <QColor>
#include <QPalette>
#include <QWidget>

class QListWidget;

namespace vl {
class ClientDataSet;
}

namespace analysisdialog {

inline const QColor kNavy(0x00, 0x00, 0x80);
inline const QColor kBlue(0x00, 0x00, 0xff);
inline const QColor kCream(0xff, 0xfb, 0xf0);
inline const QColor kYellow(0xff, 0xff, 0x00);
inline const QColor kRed(0xff, 0x00, 0x00);
inline const QColor kWindow(0xff, 0xff, 0xff);              // clWindow
inline const QColor kInactiveCaptionText(0x43, 0x4e, 0x54); // clInactiveCaptionText

// Caption i belongs to code i in kOperatorCodes; OperatorCode depends on both arrays keeping the
// same order and length.
inline constexpr const char* kOperatorCaptions[] = {"equals",
                                                    "does not equal",
                                                    "is greater than",
                                                    "is smaller than",
                                                    "is greater than or equals",
                                                    "is smaller than or equals",
                                                    "contains",
                                                    "is contained within"};
// CompareRuleNumber reads + as at least and - as at most; CompareRuleText reads $ as the answer
// containing the value and # as the value containing the answer.
inline constexpr const char* kOperatorCodes[] = {"=", "!", ">", "<", "+", "-", "$", "#"};

inline constexpr const char* kOrderCaptions[] = {"No further sorting after grouping",
                                                 "Session ID >>> Question ID >>> Answer",
                                                 "Session ID >>> Question ID >>> Answer Count (DESC)",
                                                 "Session ID >>> Question >>> Answer",
                                                 "Session ID >>> Question >>> Answer Count (DESC)",
                                                 "Session ID >>> Grouping Level >>> Question ID",
                                                 "Session ID >>> Grouping Level >>> Question",
                                                 "Grouping Level >>> Question ID",
                                                 "Grouping Level >>> Question"};

// One grouping method: the names of its button and image, its texts, its break preset and the
// three boxes of its picture.
struct GroupingMethod
{
    const char* button;
    const char* caption;
    const char* hint;
    const char* image;
    const char* memoLine;
    // Its values match the modes FirstBreakValue switches on: 1 breaks by session, 2 by grouping
    // level, 3 by question, and anything else gives no break.
    int breakPreset;
    const char* const boxes[3]; // the picture: what one grouped record is made of
};

// Entry order counts: the engine treats grouping method 4 as counting only, which is the fourth
// entry here, Count Answers.
inline constexpr GroupingMethod kMethods[] = {
    {"RzToolbarButtonGroupingSessionQuestionSum",
     "Group by Session and then by Question [Summarized]",
     "Questions are summarized within each Session",
     "imageGroupingSessionQuestionSum",
     "- Group by Session and then by Question [Summarized]",
     1,
     {"Session", "Question", "Answer: count"}},
    {"RzToolbarButtonGroupingSessionQuestion",
     "Group by Session and then by Question",
     "Questions are not summarized, just grouped",
     "imageGroupingSessionQuestion",
     "- Group by Session and then by Question",
     1,
     {"Session", "Question", "each Answer"}},
    {"RzToolbarButtonGroupingQuestionSum",
     "Group by Question [Summarized]",
     "Questions are summarized, cross Session",
     "imageGroupingQuestionSum",
     "- Group by Question [Summarized]",
     3,
     {"all Sessions", "Question", "Answer: count"}},
    {"RzToolbarButtonGroupingQuestionCount",
     "Count Answers [Summarized]",
     "Questions are counted, cross Session",
     "imageGroupingCount",
     "- Group by Counting Answers [Summarized]",
     0,
     {"all Sessions", "Question", "number of Answers"}},
    {"RzToolbarButtonGroupingSessionGroupingLevel",
     "Group by Session and then by Grouping Level",
     "Grouping Levels are not summed, just grouped",
     "imageGroupingSessionGroupingLevel",
     "- Group by Session and then by Grouping Level",
     1,
     {"Session", "Grouping Level", "Question: Answer"}},
    {"RzToolbarButtonGroupingGroupingLevel",
     "Group by Grouping Level",
     "Grouping Levels are grouped, cross Session",
     "imageGroupingGroupingLevel",
     "- Group by Grouping Level",
     2,
     {"all Sessions", "Grouping Level", "Question: Answer"}},
};

// Destination i uses icon i, so both arrays keep seven entries in the same order.
inline constexpr const char* kDestinations[] = {
    "Internal Printable Report", "On Screen", "Graphic", "XML File", "Comma Separated File",
    "Text File (fixed length)",  "HTML File"};
inline constexpr const char* kDestinationIcons[] = {"print",  "browse", "graphic", "export",
                                                    "export", "export", "export"};

// Only the Base and Text roles change; the widget's other palette colours are kept.
inline void setColours(QWidget* widget, const QColor& base, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

// Shows record `row` of a copy in its order on the dialog's data-aware controls.
void showCopyRecord(vl::ClientDataSet* table, int row);

} // namespace analysisdialog
