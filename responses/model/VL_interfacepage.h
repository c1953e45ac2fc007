#pragma once

#include <array>
#include <optional>
#include <vector>
#include <QString>
#include <QStringList>

namespace vl {
class ClientDataSet;
} // namespace vl

// The HTML response interface: the form page of the open questionnaire that Velresp serves and
// whose posted fields become a response file. Every text the page takes from the user, the
// questionnaire or an answer file is HTML-escaped, so what a respondent sees is exactly what the
// form posts, and no imported text can add markup or script to the page.

// A colour of the interface dialog's colour boxes, as 0xRRGGBB.
using TColor = quint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x800000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x808000;
constexpr TColor clNavy = 0x000080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;

// One of the sixteen standard colours with the name the colour boxes show.
struct TStandardColor
{
    TColor color;
    const char* name;
};
const std::array<TStandardColor, 16>& standardColors();

// The page's colour text of a colour; "#000000" for any colour that is not a standard one.
QString colorToHTML(TColor color);

// The text with & < > and " replaced by their character references.
QString escapeInterfaceText(const QString& text);

// The address the form posts to: the trimmed URL, with the port put into its authority
// ("http://host:8080/path") when the port is not 80; a port already written in the URL is then
// replaced. With port 80 the URL stands as typed, its own port included.
QString interfaceActionAddress(const QString& url, int port);

// One heading of the page.
struct TInterfaceHeading
{
    bool include = true;
    QString text;
    TColor color = clBlack;
    QString size = QStringLiteral("H1");          // "H1" to "H6"
    QString alignment = QStringLiteral("CENTER"); // "LEFT", "CENTER" or "RIGHT"
};

// Everything the interface dialog lets the user choose, with the dialog's defaults.
struct TInterfaceOptions
{
    QString title = QStringLiteral("Velora Questionnaire Input Form");
    QString fontName = QStringLiteral("Tahoma");
    bool useFontName = true;
    TColor fontColor = clBlack;
    TColor background = clYellow;
    QString url = QStringLiteral("http://127.0.0.1");
    int port = 80;
    TInterfaceHeading heading1{true, QStringLiteral("First Heading"), clRed, QStringLiteral("H1"),
                               QStringLiteral("CENTER")};
    TInterfaceHeading heading2{true, QStringLiteral("Second Heading"), clBlue, QStringLiteral("H3"),
                               QStringLiteral("CENTER")};
};

// One row of the form: the question's identifier and text, and the lines of its answer file
// when that file could be read (a drop-down list), else nothing (a text field).
struct TInterfaceQuestion
{
    QString indicator;
    QString question;
    std::optional<QStringList> answers;
};

// The lines of the page, without their line ends.
QStringList interfacePageLines(const TInterfaceOptions& options,
                               const std::vector<TInterfaceQuestion>& questions);
// The file text of the page: every line followed by CR LF, the last one too.
QString interfacePageText(const QStringList& lines);

// The rows of the questionnaire table from its first record to its end in its current order;
// an answer file is read when its name exists, and a file that cannot be read gives a text
// field. The table's controls are off during the scan and its cursor is put back afterwards.
// Throws what the table throws.
std::vector<TInterfaceQuestion> collectInterfaceQuestions(vl::ClientDataSet& questionnaireTable);

// How a generation ended.
enum class TInterfaceWriteResult
{
    Written,
    CannotSave,
    Failed
};

// Generates the page of the questionnaire table into htmlLines (cleared first) and writes it to
// the file, whole and atomically: CannotSave when the file cannot be written (the old file, if
// any, stays), Failed on any other failure (htmlLines then holds what was made, if anything).
TInterfaceWriteResult writeInterfaceFile(const QString& path, const TInterfaceOptions& options,
                                         vl::ClientDataSet& questionnaireTable, QStringList& htmlLines);

// The file name the save dialogs propose: the questionnaire name's file-name slug, without
// ".,;/*%$!", followed by ".html".
QString proposedInterfaceFileName(const QString& questionnaireName);
// The question asked after a page was saved to the path.
QString interfaceCreatedQuestion(const QString& path);
