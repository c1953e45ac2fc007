#pragma once

#include <string>

#include <QByteArray>
#include <QString>

namespace vx {

// The pages Velresp builds itself: one line each, closed by CR LF like every served line.
// Texts go in unchanged: they come from the server's own settings, never from a request.
std::string errorPage(const QString& message);
std::string replyPage(const QString& text);

// "The response could not be evaluated!" on the error page, sent when a POST fails.
std::string postFailedPage();

// The served text of a page file: its lines split at CR LF, lone LF and lone CR alike, each
// followed by CR LF (a final line break adds no empty line). Bytes are kept as they are.
std::string pageTextFromBytes(const QByteArray& bytes);

// Interface page loaded at Start: the file's lines, or when it cannot be read the error page
// "The file '<trimmed name>' cannot be read!". Only a regular file of at most
// vl::MaxTextFileBytes is read; anything else (a folder, pipe or device, a larger file) cannot.
std::string loadInterfacePage(const QString& fileName);
// Reply page loaded at Start: the file's lines, or when no such file can be read (as above) the
// reply page around the setting's text as typed.
std::string loadReplyPage(const QString& setting);

} // namespace vx
