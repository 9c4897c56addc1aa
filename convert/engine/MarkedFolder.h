#pragma once

// A folder this program made for one conversion. A marker file written at creation tells it apart
// from anything a user or another program made, and the lock held on the marker while the folder
// is in use tells a live folder from an abandoned one, across process-id namespaces and machines
// sharing the folder. Everything is reached by name under handles that never follow a link.

#include <QString>
#include <memory>

namespace ziduravev {

class MarkedFolder final {
public:
    enum class Made { Yes, NameTaken, Refused };

    // Makes `parent`/`name` (private to this user), writes its marker and locks it.
    static std::unique_ptr<MarkedFolder> make(const QString& parent, const QString& name,
                                              Made& made);
    // The folder `parent`/`name` when it is a folder of this user's, marked by this program,
    // whose lock nobody holds; it is then locked by the returned object.
    static std::unique_ptr<MarkedFolder> takeAbandoned(const QString& parent, const QString& name);

    MarkedFolder(const MarkedFolder&) = delete;
    MarkedFolder& operator=(const MarkedFolder&) = delete;
    ~MarkedFolder(); // releases the lock; the folder stays unless remove() was called

    QString path() const { return path_; }
    // The folder's path that no rename of it or of a folder above can redirect: on Linux
    // "/proc/self/fd/N" of the descriptor held, which a child started with descriptor() inherited
    // reads alike; elsewhere path(), the folder held open so that nobody can rename it.
    QString reachablePath() const;
    // The descriptor a child must inherit for reachablePath() to lead here; -1 when none.
    int descriptor() const;
    // Moves `fileName`, a file of this user's in the folder, to `targetName` in the folder's
    // parent, replacing what is there, through the handles held.
    bool moveOut(const QString& fileName, const QString& targetName);
    // Removes the conversion's file, the marker and the folder, each by name, when the folder
    // holds nothing else; otherwise removes nothing and returns false.
    bool remove();

    struct Handles;

private:
    MarkedFolder(QString path, std::unique_ptr<Handles> handles);

    QString path_;
    std::unique_ptr<Handles> handles_;
};

// The marker's name inside a marked folder.
QString folderMarkerName();

} // namespace ziduravev
