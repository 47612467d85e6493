#pragma once

#include <QSaveFile>
#include <QString>

// A file written beside its target and put in its place only when every byte went out, that
// knows why it could not be saved.
//
// A file system takes fewer bytes than it is given only when it is full or failing, yet Qt
// reports a short direct write as a success and would commit the truncated file: the rest is
// written, so that the file system says why and that error fails the commit. The failure's
// reason is kept, since closing the file clears it and the failed commit would only say
// "Unknown error".
class TNaxSaveFile final : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

    // Writes out what is buffered and puts the file in its target's place; false when that
    // or an earlier write failed, which leaves the target as it was.
    bool FlushAndCommit();
    // Why the file could not be saved, once writing or committing failed.
    QString FailureReason() const;

protected:
    qint64 writeData(const char* data, qint64 count) override;

private:
    void KeepFirstFailure();

    QString m_failure;
};

// Where the user's own files go unless the user says otherwise: the documents folder where
// there is one, otherwise the home folder (the documents folder is only a name until the
// desktop makes it).
QString NaxUserDocumentsFolder();
