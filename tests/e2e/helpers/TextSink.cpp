// A tiny Qt program for checking synthetic keyboard input: a plain-text editor that writes
// its whole text to the file named by its first argument on every key release.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace {

class TextSinkEdit : public QPlainTextEdit
{
public:
    explicit TextSinkEdit(QString outputPath) : outputPath_(std::move(outputPath)) {}

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        QPlainTextEdit::keyReleaseEvent(event);
        // Written whole through a rename, so a polling reader never sees half a text.
        QSaveFile file(outputPath_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(toPlainText().toUtf8());
            file.commit();
        }
    }

private:
    QString outputPath_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        qCritical("usage: e2e_text_sink OUTPUT_FILE");
        return 2;
    }
    TextSinkEdit edit(args.at(1));
    edit.setWindowTitle(QStringLiteral("E2E Text Sink"));
    edit.resize(300, 200);
    edit.show();
    return app.exec();
}
