/*
 * Builds the HTML pages the server sends: fixed error and reply pages wrapped around a setting's
 * text, and page files from disk with every line break turned into CR LF. Both loaders read the
 * file through readPageFile, pass the bytes to pageTextFromBytes, and fall back to a built-in page
 * when the read fails.
 */
#include "server/core/pages.h"

#include "platform/system/textfile.h"

namespace vx {

namespace {

std::string utf8(const QString& text)
{
    // QString::toStdString yields UTF-8 bytes.
    return text.toStdString();
}

// Reads a whole page file; false when it is no regular file (a pipe would hold Start forever, a
// device never end), cannot be read, or is larger than any page the program writes, which would
// only cost memory.
bool readPageFile(const QString& fileName, QByteArray& bytes)
{
    return vl::readFileBytes(fileName, bytes);
}

} // namespace

std::string errorPage(const QString& message)
{
    return "<HTML><HEAD><TITLE>Velora Response Server Error Page</TITLE></HEAD>"
           "<BODY BGCOLOR=\"#FF0000\"><P ALIGN=\"CENTER\"><FONT SIZE=\"+1\"><B><FONT COLOR=\"#FFFFFF\">" +
           utf8(message) + "</FONT></B></FONT></P></BODY></HTML>\r\n";
}

std::string replyPage(const QString& text)
{
    return "<HTML><HEAD><TITLE>Velora Response Server</TITLE></HEAD><BODY BGCOLOR=\"#FFFF00\">"
           "<DIV ALIGN=\"CENTER\"><BR><FONT COLOR=\"#0000CC\"><B>" +
           utf8(text) +
           "</B></FONT><FORM><TABLE WIDTH=\"25%\"><TR><TD ALIGN=\"CENTER\">&nbsp;</TD></TR>"
           "<TR><TD ALIGN=\"CENTER\"><INPUT TYPE=\"BUTTON\" NAME=\"backButton\" VALUE=\"Back\" "
           "ONCLICK=\"javascript:history.back();\"></TD></TR></TABLE></FORM></DIV></BODY></HTML>\r\n";
}

std::string postFailedPage()
{
    return errorPage(QStringLiteral("The response could not be evaluated!"));
}

std::string pageTextFromBytes(const QByteArray& bytes)
{
    std::string text;
    // The extra 64 bytes leave room for the CR bytes added where lines end in a lone LF.
    text.reserve(static_cast<std::size_t>(bytes.size()) + 64);
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc\r\n"; empty input gives an empty string.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        text.append(bytes.constData() + start, static_cast<std::size_t>(i - start));
        text.append("\r\n");
        // A CR directly followed by LF is one break, so the LF is skipped instead of producing an
        // empty line.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break still gets its CR LF.
    if (start < n) {
        text.append(bytes.constData() + start, static_cast<std::size_t>(n - start));
        text.append("\r\n");
    }
    return text;
}

std::string loadInterfacePage(const QString& fileName)
{
    QByteArray bytes;
    if (!readPageFile(fileName, bytes))
        return errorPage(QStringLiteral("The file '") + fileName.trimmed() +
                         QStringLiteral("' cannot be read!"));
    return pageTextFromBytes(bytes);
}

std::string loadReplyPage(const QString& setting)
{
    QByteArray bytes;
    // The same setting text serves as the file name and as the fallback reply text.
    if (!readPageFile(setting, bytes))
        return replyPage(setting);
    return pageTextFromBytes(bytes);
}

} // namespace vx
