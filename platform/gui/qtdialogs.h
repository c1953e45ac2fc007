#pragma once

#include <QColor>
#include <QFont>
#include <QUrl>

#include "platform/system/dialogs.h"

class QWidget;

namespace vl {

// The dialog seam of the running program: Qt message boxes, prompts and dialogs, the desktop's
// shell and the system clipboard.
class QtDialogs : public Dialogs
{
public:
    MessageButton message(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& text) override;
    std::optional<QStringList> chooseFiles(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& startFolder,
                                        FolderChoice choice) override;
    std::optional<FontSpec> chooseFont(const FontSpec& initial, const QString& caption) override;
    std::optional<quint32> chooseColor(quint32 initial, const QString& caption) override;
    bool openUrl(const QString& pathOrUrl, OpenFailed failed = {}) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
    void setClipboardText(const QString& text) override;
    void setClipboardImage(const QImage& image) override;
    void beep() override;
    // The report preview window; defined beside it in reportpreview.cpp.
    void previewReport(const ReportDocument& document) override; // in reportpreview.cpp
    void previewReportPages(ReportPages& pages) override;        // in reportpreview.cpp
};

// The one extension a file dialog's filter entry names ("svg" for "SVG Pictures (*.svg)"); empty
// when it names several, none or a pattern ("All Files (*)", "*.*").
QString singleFilterSuffix(const QString& filterEntry);

// The window a dialog belongs to: the active window, else none.
QWidget* dialogParent();

// FontSpec carries the colour beside the font; Qt keeps the colour apart.
QFont fontFromSpec(const FontSpec& fontSpec);
FontSpec specFromFont(const QFont& font, QColor color);
inline QColor colorFromSpec(const FontSpec& fontSpec)
{
    return QColor::fromRgba(fontSpec.color);
}

// Hands a file, folder or URL to a document opener program (the desktop's xdg-open) as
// QtDialogs::openUrl does, and returns without waiting for the opener: false, with `failed`
// called, when there is nothing to hand over or the opener cannot start at once. Otherwise
// `failed` is called later, from the event loop, when the opener fails to start or ends with a
// failure (it found no program for the document) within `verdictMs` of its start; an opener still
// running then (a viewer it runs itself) has opened it, however that viewer ends.
constexpr int OpenerVerdictMs = 10'000;
bool OpenWithDocumentOpener(const QString& opener, const QString& pathOrUrl, OpenFailed failed,
                            int verdictMs = OpenerVerdictMs);

// Documents, folders and URLs: an existing path is a local file; otherwise a text that starts
// with a scheme of two or more characters ("http:", "mailto:", "file:") is a URL, and anything
// else is a local path, so a file name never reaches a URL handler by mistake.
QUrl urlForPathOrUrl(const QString& pathOrUrl);

} // namespace vl
