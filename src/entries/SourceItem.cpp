/*
 * Makes the copies of an entry's source that planning and running take, leaving the entry itself
 * unchanged.
 */
#include "entries/SourceItem.h"

#include <QFileInfo>

#include "engine/cut/CutSource.h"

BatchSource SourceItem::forPlan() const
{
    BatchSource plan = source;
    plan.facts.fileBytes = QFileInfo(source.path).size();
    return plan;
}

BatchSource SourceItem::forRun() const
{
    BatchSource whole = forPlan();
    // The ranges are passed to cutSource() separately, so the source it starts from must be uncut.
    whole.cuts = {};
    return cutSource(whole, source.cuts);
}
