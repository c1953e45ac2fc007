#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One writer per questionnaire: the lock a Velora takes on the questionnaire it opens, and who
// holds it.
//
// The lock is a file in the questionnaire's core folder that names its holder, held with flock()
// for as long as the questionnaire is open. flock() is what decides, not the file's presence:
// - the system lets go of it when the holder ends in any way (kill -9 included), so a lock whose
//   process is gone is simply taken over, with no guessing from process ids that may be reused;
// - on a folder shared over NFS, Linux maps flock() onto the server's byte-range locks, which the
//   server also releases when the holding machine dies, so two machines exclude each other and a
//   crashed machine does not leave the questionnaire locked for good (a lock file that only names
//   a process, as QLockFile's does, can only be judged stale for a process of this host).
// The file's text (host, process, user, since when) is only there to tell a second opener who
// holds the questionnaire. Where the file system refuses flock() altogether (an NFS mount without
// its lock service), that text is all there is, and a holder that is not clearly gone counts.
// A file system that keeps flock() local to each machine (sshfs, NFS mounted with local locks)
// guards only against the other Velora processes of the same machine.

// Who holds a questionnaire's lock, as its lock file names them.
struct TQuestionnaireLockHolder
{
    QString host;
    qint64 pid = 0;
    QString user;
    QDateTime since; // UTC; invalid when not known
    QString boot;    // the boot of the holder's host, which tells a process of an earlier boot

    // The holder of a lock this process takes now.
    static TQuestionnaireLockHolder thisProcess();
    // The lock file's text, and the holder it names (what cannot be read stays empty).
    QByteArray toBytes() const;
    static TQuestionnaireLockHolder fromBytes(const QByteArray& bytes);

    // The holder on lines of their own for a message: host, process, user and since when.
    QString describe() const;
    // True when the holder is surely gone: a process of this host (of this boot) that no longer
    // runs, or of an earlier boot of this host, or nobody at all.
    bool isGone() const;
};

// The lock of one questionnaire, taken or not. Letting it go removes its file.
class TQuestionnaireLock
{
public:
    // The lock file in the core folder.
    static const QString FileName;
    static QString PathIn(const QString& coreFolder);

    enum class Outcome
    {
        Taken,
        Held,  // another holds it
        Failed // no lock file can be made or locked there (no folder, a folder without write access)
    };

    TQuestionnaireLock() = default;
    ~TQuestionnaireLock();
    TQuestionnaireLock(TQuestionnaireLock&& other) noexcept;
    TQuestionnaireLock& operator=(TQuestionnaireLock&& other) noexcept;
    TQuestionnaireLock(const TQuestionnaireLock&) = delete;
    TQuestionnaireLock& operator=(const TQuestionnaireLock&) = delete;

    // Takes the lock of the questionnaire whose core folder this is; a lock taken before is let
    // go first. When another holds it, `holder` is filled with what its file names.
    Outcome Take(const QString& coreFolder, TQuestionnaireLockHolder* holder = nullptr);
    // Removes the lock file and lets go; nothing when no lock is taken.
    void Release();
    bool IsTaken() const { return m_fd >= 0; }
    // True when this lock is taken and is the lock of that core folder (the same file, however
    // the folder is spelled).
    bool Guards(const QString& coreFolder) const;

private:
    int m_fd = -1;
    QString m_path;
};
