#pragma once

#include <QDialog>
#include <QWidget>

#include "authoring/forms/VL_questionfields.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TdataMain;
class TGlobalSettings;
struct TVeloraContext;

namespace vl {
class ClientDataSet;
class Field;
} // namespace vl

// The red bar that clears the question's answer file: cream with a red outline while pressed,
// red with a white outline otherwise; a release inside it clears.
class TClearShape : public QWidget
{
    Q_OBJECT

public:
    explicit TClearShape(QWidget* parent = nullptr);
    bool isPressed() const { return m_pressed; }
    QColor fillColor() const;
    QColor outlineColor() const;

Q_SIGNALS:
    // The mouse button was released at this point (in the shape's own coordinates).
    void released(const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The question editor: edits the current record of the data module's cdsTableQuestions, which
// the caller has put into insert state (new-record event) or edit state; answer files are
// looked for in the settings' answer-file folder.
class TformEditQuestions : public QDialog, public TQuestionFields
{
    Q_OBJECT

public:
    explicit TformEditQuestions(const TVeloraContext& context, QWidget* parent = nullptr);

    void FormCreate();
    bool ValidateQuestion();
    void buttonOKClick();
    void buttonCancelClick();
    // True when the editor may close.
    bool FormCloseQuery();
    void dbeditQuestionIDExit();
    void speedbuttonOpenAnswerFileClick();
    void speedbuttonNewAnswerFileClick();
    void SpeedButtonStartAnswerFormClick();
    void ShapeClearAnswerFileMouseUp(const QPoint& point);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* labelAnswerFile = nullptr;
    QLineEdit* dbeditAnswerFile = nullptr;
    QToolButton* speedbuttonOpenAnswerFile = nullptr;
    QToolButton* speedbuttonNewAnswerFile = nullptr;
    QToolButton* SpeedButtonStartAnswerForm = nullptr;
    TClearShape* ShapeClearAnswerFile = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;

    void build();
    vl::ClientDataSet& questions() const;
    // Stores a path into AnswerFile; refuses, with a message, one longer than the field.
    bool storeAnswerFile(const QString& path);
    // Posts the record; false when the table refused it (the table has said why).
    bool postQuestion();

    TdataMain& m_data;
    const TGlobalSettings& m_settings;
};
