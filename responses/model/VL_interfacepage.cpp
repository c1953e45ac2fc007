/*
 * Builds a questionnaire's HTML response page and writes it to disk. collectInterfaceQuestions
 * scans the questionnaire table into rows holding the indicator and question text, plus the answer
 * choices when the row's answer file can be read. interfacePageLines turns the options and rows
 * into the page's lines, escaping every user text and numbering the fields. interfacePageText
 * joins the lines with CRLF, and writeInterfaceFile chains these steps and reports which one
 * failed. The colour helpers map the sixteen standard colours to HTML values, and
 * interfaceActionAddress puts the server's port into the form's action address.
 */
#include "responses/model/VL_interfacepage.h"

#include <exception>

#include "authoring/model/VL_answerfile.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_files.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/system/fileident.h"
#include "platform/system/textfile.h"

namespace {

QString tabs(int count)
{
    return QString(count, QLatin1Char('\t'));
}

// Zero-padded to five digits, e.g. 7 gives "00007"; the field width is only a minimum, so 123456
// stays six digits.
QString rowNumber(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

// The size text becomes the tag name of both the opening and the closing tag, e.g. size "H1" gives
// <H1 ALIGN=...>...</H1>. face is either empty or ends in a space, so FONT's attributes stay
// apart.
QString headingLine(const TInterfaceHeading& heading, const QString& face)
{
    const QString size = escapeInterfaceText(heading.size);
    return tabs(1) + QLatin1Char('<') + size + QStringLiteral(" ALIGN=\"") +
           escapeInterfaceText(heading.alignment) + QStringLiteral("\"><FONT ") + face +
           QStringLiteral("COLOR=\"") + colorToHTML(heading.color) + QStringLiteral("\">") +
           escapeInterfaceText(heading.text) + QStringLiteral("</FONT></") + size + QLatin1Char('>');
}

} // namespace

// The sixteen standard colours, in order, with their display names; a function-local static, built
// once on first use.
const std::array<TStandardColor, 16>& standardColors()
{
    static const std::array<TStandardColor, 16> colors = {{
        {clBlack, "Black"},
        {clMaroon, "Maroon"},
        {clGreen, "Green"},
        {clOlive, "Olive"},
        {clNavy, "Navy"},
        {clPurple, "Purple"},
        {clTeal, "Teal"},
        {clGray, "Gray"},
        {clSilver, "Silver"},
        {clRed, "Red"},
        {clLime, "Lime"},
        {clYellow, "Yellow"},
        {clBlue, "Blue"},
        {clFuchsia, "Fuchsia"},
        {clAqua, "Aqua"},
        {clWhite, "White"},
    }};
    return colors;
}

QString colorToHTML(TColor color)
{
    switch (color) {
    case clBlack:
        return QStringLiteral("#000000");
    case clMaroon:
        return QStringLiteral("#993333");
    case clGreen:
        return QStringLiteral("#009900");
    case clOlive:
        return QStringLiteral("#CCCC00");
    case clNavy:
        return QStringLiteral("#000099");
    case clPurple:
        return QStringLiteral("#990099");
    case clTeal:
        return QStringLiteral("#339999");
    case clGray:
        return QStringLiteral("#999999");
    case clSilver:
        return QStringLiteral("#CCCCCC");
    case clRed:
        return QStringLiteral("#FF0000");
    case clLime:
        return QStringLiteral("#00FF00");
    case clYellow:
        return QStringLiteral("#FFFF00");
    case clBlue:
        return QStringLiteral("#0000FF");
    case clFuchsia:
        return QStringLiteral("#FF00FF");
    case clAqua:
        return QStringLiteral("#00FFFF");
    case clWhite:
        return QStringLiteral("#FFFFFF");
    // Any colour outside the sixteen gets the same value as clBlack.
    default:
        return QStringLiteral("#000000");
    }
}

QString escapeInterfaceText(const QString& text)
{
    return text.toHtmlEscaped(); // & < > and " : what a quoted attribute and a text node need
}

QString interfaceActionAddress(const QString& url, int port)
{
    const QString address = url.trimmed();
    // Port 80 returns the trimmed address unchanged, including any port already written into it.
    if (port == 80)
        return address;
    // The authority runs from after "scheme://" (or "//", or the start of a bare host) to the
    // path, query or fragment; a port typed into it is replaced, so the address names one port.
    qsizetype start = address.indexOf(QStringLiteral("://"));
    if (start >= 0)
        start += 3;
    else
        start = address.startsWith(QStringLiteral("//")) ? 2 : 0;
    qsizetype end = start;
    while (end < address.size() && address.at(end) != QLatin1Char('/') &&
           address.at(end) != QLatin1Char('?') && address.at(end) != QLatin1Char('#'))
        ++end;
    QString authority = address.mid(start, end - start);
    // With no '@' this is 0; otherwise the host starts after the last '@', so a colon in the user
    // info is never taken for a port.
    const qsizetype host = authority.lastIndexOf(QLatin1Char('@')) + 1;
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= host && authority.indexOf(QLatin1Char(']'), colon) < 0)
        authority.truncate(colon);
    authority += QLatin1Char(':') + QString::number(port);
    return address.left(start) + authority + address.mid(end);
}

QStringList interfacePageLines(const TInterfaceOptions& options,
                               const std::vector<TInterfaceQuestion>& questions)
{
    // Non-empty only with useFontName; the trailing space separates FACE from the COLOR attribute
    // that follows it wherever face is inserted.
    const QString face =
        options.useFontName
            ? QStringLiteral("FACE=\"") + escapeInterfaceText(options.fontName) + QStringLiteral("\" ")
            : QString();
    // Escaped once and used as both the name and the value of the hidden field that identifies the
    // file.
    const QString identification = escapeInterfaceText(vl::fileIdentification());
    QStringList lines;
    // The ONLOAD script focuses VL00001, the first answer field, which is written only when there
    // is at least one question.
    lines << QStringLiteral("<HTML>")
          << tabs(1) + QStringLiteral("<HEAD>")
          // Names the file's encoding for a browser that opens it from disk, so the page shows
          // and posts UTF-8 whether or not Velresp serves it.
          << tabs(2) +
                 QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">")
          << tabs(2) + QStringLiteral("<TITLE>") + escapeInterfaceText(options.title) +
                 QStringLiteral("</TITLE>")
          << tabs(1) + QStringLiteral("</HEAD>")
          << tabs(1) + QStringLiteral("<BODY BGCOLOR=\"") + colorToHTML(options.background) +
                 QStringLiteral("\" ONLOAD=\"javascript:document.veloraForm.VL00001.focus();\">");
    // Each heading is written only when its include flag is set, heading1 before heading2.
    if (options.heading1.include)
        lines << headingLine(options.heading1, face);
    if (options.heading2.include)
        lines << headingLine(options.heading2, face);
    // The port goes into the address first and the result is escaped afterwards, so characters
    // such as '&' in a typed URL are escaped in the attribute.
    lines << tabs(1) + QStringLiteral("<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"") +
                 escapeInterfaceText(interfaceActionAddress(options.url, options.port)) +
                 QStringLiteral("\">")
          << tabs(2) + QStringLiteral("<TABLE WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">")
          << tabs(2) + QStringLiteral("<!--Do not change the following line!-->")
          << tabs(2) + QStringLiteral("<INPUT TYPE=\"HIDDEN\" NAME=\"") + identification +
                 QStringLiteral("\" VALUE=\"") + identification + QStringLiteral("\">");

    const QString fontColor = colorToHTML(options.fontColor);
    // n counts from 1, so the first question's fields are ID00001 (hidden, carrying its indicator)
    // and VL00001 (its answer); the two share a number per row.
    int n = 0;
    for (const TInterfaceQuestion& question : questions) {
        const QString number = rowNumber(++n);
        lines << tabs(2) + QStringLiteral("<TR>")
              << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">")
              << tabs(3) + QStringLiteral("<FONT ") + face + QStringLiteral("COLOR=\"") + fontColor +
                     QStringLiteral("\">")
              << tabs(4) + escapeInterfaceText(question.question) << tabs(3) + QStringLiteral("</FONT>")
              << tabs(3) + QStringLiteral("</TD>")
              << tabs(3) + QStringLiteral("<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>")
              << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">")
              << tabs(3) + QStringLiteral("<!--Do not change the following two lines!-->")
              << tabs(3) + QStringLiteral("<INPUT TYPE=\"HIDDEN\" NAME=\"ID") + number +
                     QStringLiteral("\" VALUE=\"") + escapeInterfaceText(question.indicator) +
                     QStringLiteral("\">");
        // A row whose answer file was read gets a one-line drop-down whose option value and text
        // are the same escaped answer; an empty list still gives a SELECT, with no options. Any
        // other row gets a text field of at most 200 characters.
        if (question.answers) {
            lines << tabs(3) + QStringLiteral("<SELECT NAME=\"VL") + number +
                         QStringLiteral("\" SIZE=\"1\">");
            for (const QString& answer : *question.answers) {
                const QString value = escapeInterfaceText(answer);
                lines << tabs(4) + QStringLiteral("<OPTION VALUE=\"") + value + QStringLiteral("\">") +
                             value + QStringLiteral("</OPTION>");
            }
            lines << tabs(3) + QStringLiteral("</SELECT>");
        } else {
            lines << tabs(3) + QStringLiteral("<INPUT TYPE=\"TEXT\" NAME=\"VL") + number +
                         QStringLiteral("\" MAXLENGTH=\"200\" SIZE=\"30\">");
        }
        lines << tabs(3) + QStringLiteral("</TD>") << tabs(2) + QStringLiteral("</TR>");
    }

    // A blank spacer row, then a row with Submit in the left column and Clear in the right.
    lines << tabs(2) + QStringLiteral("<TR>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">&nbsp;</TD>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">&nbsp;</TD>")
          << tabs(2) + QStringLiteral("</TR>") << tabs(2) + QStringLiteral("<TR>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">")
          << tabs(3) + QStringLiteral("<INPUT TYPE=\"SUBMIT\" NAME=\"SUBMIT\" VALUE=\"Submit Questionnaire\" "
                                      "CHECKED=\"CHECKED\">")
          << tabs(3) + QStringLiteral("</TD>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>")
          << tabs(3) + QStringLiteral("<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">")
          << tabs(3) + QStringLiteral("<INPUT TYPE=\"RESET\" NAME=\"resetButton\" VALUE=\"Clear\">")
          << tabs(3) + QStringLiteral("</TD>") << tabs(2) + QStringLiteral("</TR>")
          << tabs(2) + QStringLiteral("</TABLE>") << tabs(1) + QStringLiteral("</FORM>")
          << tabs(1) + QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return lines;
}

// Reserves the final size first: each line plus two for CRLF, e.g. lines of 6 and 8 characters
// reserve 18.
QString interfacePageText(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

std::vector<TInterfaceQuestion> collectInterfaceQuestions(vl::ClientDataSet& questionnaireTable)
{
    vl::Field* indicator = questionnaireTable.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* question = questionnaireTable.fieldByName(QStringLiteral("Question"));
    vl::Field* answerFile = questionnaireTable.fieldByName(QStringLiteral("AnswerFile"));
    std::vector<TInterfaceQuestion> rows;
    const vl::ScanGuard scan(questionnaireTable);
    for (questionnaireTable.first(); !questionnaireTable.eof(); questionnaireTable.next()) {
        // answers starts as nullopt, so a row stays a free-text question unless its file is read
        // below.
        TInterfaceQuestion row{indicator->asString(), question->asString(), std::nullopt};
        const QString path = answerFile->asString();
        QStringList answers;
        // A missing or unreadable answer file, or a failed read, leaves the row without answers,
        // so the page gives it a text field instead of a list.
        if (FileAccessible(path) && ReadAnswerFile(path, answers))
            row.answers = answers;
        rows.push_back(std::move(row));
    }
    return rows;
}

TInterfaceWriteResult writeInterfaceFile(const QString& path, const TInterfaceOptions& options,
                                         vl::ClientDataSet& questionnaireTable, QStringList& htmlLines)
{
    // Cleared first so that on Failed the caller gets an empty list, because the assignment below
    // never completes.
    htmlLines.clear();
    try {
        // Any std::exception while scanning the table or building the lines returns Failed before
        // anything is written.
        htmlLines = interfacePageLines(options, collectInterfaceQuestions(questionnaireTable));
    } catch (const std::exception&) {
        return TInterfaceWriteResult::Failed;
    }
    // On CannotSave the built lines are still returned in htmlLines even though no file was
    // written.
    return vl::writeTextFile(path, interfacePageText(htmlLines)) ? TInterfaceWriteResult::Written
                                                                 : TInterfaceWriteResult::CannotSave;
}

QString proposedInterfaceFileName(const QString& questionnaireName)
{
    // The page's file name comes from the questionnaire name through MakeFileNameSlug with the
    // characters shown, plus ".html".
    return MakeFileNameSlug(questionnaireName, QStringLiteral(".,;/*%$!")) + QStringLiteral(".html");
}

QString interfaceCreatedQuestion(const QString& path)
{
    return QStringLiteral("The file '") + path + QStringLiteral("' was succesfully created.\n") +
           QStringLiteral("Would you like to exit this dialog?");
}
