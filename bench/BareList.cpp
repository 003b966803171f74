/*
 * The view is shown and exposed once, in the constructor, so a refresh pays only for listing,
 * filling and painting.
 */
#include "BareList.h"

#include "BenchSupport.h"
#include "DialogDriver.h"

BareList::BareList()
{
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(249, 200);
    view.show();
    DialogDriver::waitExposed(&view);
}

void BareList::refresh(const QString& folder)
{
    model.setStringList(BenchSupport::baselineListing(folder));
    view.setCurrentIndex(model.index(0, 0));
    view.viewport()->repaint();
}
