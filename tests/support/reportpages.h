#pragma once

#include <memory>
#include <gtest/gtest.h>

#include "platform/report/reportdocument.h"

namespace vltest {

// Every page of a report laid out as its pages are asked for, as one document: what a test keeps
// of a preview to look at its pages afterwards.
inline vl::ReportDocument wholeDocument(vl::ReportPages& pages)
{
    vl::ReportDocument document;
    document.title = pages.title();
    document.pageSize = pages.pageSize();
    document.orientation = document.pageSize.width() > document.pageSize.height()
                               ? vl::ReportOrientation::Landscape
                               : vl::ReportOrientation::Portrait;
    for (int i = 0;; ++i) {
        const std::shared_ptr<const vl::ReportPage> page = pages.page(i);
        if (!page)
            break;
        document.pages.push_back(*page);
    }
    return document;
}

inline void expectSamePage(const vl::ReportPage& got, const vl::ReportPage& want)
{
    ASSERT_EQ(got.number, want.number);
    ASSERT_EQ(got.items.size(), want.items.size()) << "page " << want.number;
    for (std::size_t i = 0; i < want.items.size(); ++i) {
        const vl::ReportItem& a = got.items[i];
        const vl::ReportItem& b = want.items[i];
        EXPECT_EQ(a.name, b.name) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.bandName, b.bandName) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.bandSequence, b.bandSequence) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.rect, b.rect) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.lines, b.lines) << "page " << want.number << " item " << i;
    }
}

// Asks for the pages as a user paging about does, the last first, then the first, then each in
// turn, and expects every one to be the page of the whole layout, and no page past the last.
inline void expectPagesOfWholeLayout(vl::ReportPages& pages, const vl::ReportDocument& whole)
{
    ASSERT_GT(whole.pageCount(), 0);
    EXPECT_EQ(pages.title(), whole.title);
    EXPECT_EQ(pages.pageSize(), whole.pageSize);
    const int last = whole.pageCount() - 1;
    std::vector<int> order{last, 0};
    for (int i = 0; i <= last; ++i)
        order.push_back(i);
    for (const int index : order) {
        SCOPED_TRACE(testing::Message() << "page " << index + 1 << " of " << last + 1);
        const std::shared_ptr<const vl::ReportPage> page = pages.page(index);
        ASSERT_TRUE(page);
        expectSamePage(*page, whole.pages[std::size_t(index)]);
    }
    EXPECT_EQ(pages.page(last + 1), nullptr);
    EXPECT_EQ(pages.pageCount(), whole.pageCount());
}

} // namespace vltest
