#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace ziduravev {

// Hands out the targets of one batch, in the order its jobs start: a target is never the source
// of any job of the batch, and no two jobs get one target. A job that would collide gets the
// first free "name (N).mp4" beside its wanted target. A file that exists and belongs to no job
// is still replaced.
class BatchTargets final {
public:
    explicit BatchTargets(const QStringList& sources = {});

    QString claim(const QString& wantedTarget);

private:
    bool isTaken(const QString& candidate) const;

    QSet<QString> taken_; // every name under which a source or a claimed target is known
};

} // namespace ziduravev
