#pragma once

#include <QString>

// Where the grouped records of one run go: the items of the analysis dialog's output destination
// list, in their order.
enum class TVLDestination
{
    Report,
    OnScreen,
    Graphic,
    Xml,
    Csv,
    Text,
    Html
};

// What the analysis dialog asks of one run's output, beside the engine's request: where the
// records go and in which form. The output reads this value, never the dialog.
struct TVLOutputRequest
{
    TVLDestination destination = TVLDestination::Report;
    // The extended report, grid or file: the session's and the question's details beside the counts.
    bool extended = false;
    // A temporary file (for a graphic: the chart window) instead of a file the user chooses (for a
    // graphic: a folder of graphic block files).
    bool saveTemporary = true;
    // A written file is opened with the program the desktop or the settings give its kind.
    bool startApplication = true;
    // The report's detail in the settings' font instead of its own.
    bool useDefaultFont = false;
    // 0 no break rows, 1 one before each session, 2 each grouping level, 3 each question.
    int breakMode = 0;
    // The text of a break row.
    QString separator = QStringLiteral("-");
    // The run's grouping method (1 to 6): the chart joins session and question in its series'
    // titles for method 1, and the block files are made per series of it.
    int groupingMethod = 1;
    // The open questionnaire's name: the outputs' titles and the block files' names carry it.
    QString questionnaireName;
};
