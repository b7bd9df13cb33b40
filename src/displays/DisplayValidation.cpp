/*
 * Runs the editor's save checks in a fixed order and stops at the first failure: name present,
 * name not used by another display, positive height, positive width, number changed from the
 * placeholder, and number exactly 11 characters.
 */
#include "displays/DisplayValidation.h"

#include "displays/DisplayStore.h"

const QString DisplayValidation::kPlaceholderGprsNumber = QStringLiteral("BX-GP0000xx");

std::optional<DisplayValidation::Failure>
DisplayValidation::firstFailure(const DisplayRecord &draft, const DisplayStore &store, std::optional<int> editedId)
{
    using Box = Failure::Box;
    if (draft.name.isEmpty())
        return Failure{QStringLiteral("请输入显示屏名称！"), Box::Hint};
    if (store.nameTaken(draft.name, editedId))
        return Failure{QStringLiteral("已经存在相同名称的显示屏，请确认！"), Box::Hint};
    if (draft.height <= 0)
        return Failure{QStringLiteral("显示屏的高度设置错误，请确认！"), Box::Hint};
    if (draft.width <= 0)
        return Failure{QStringLiteral("显示屏的宽度设置错误，请确认！"), Box::Hint};
    // This check comes before the length test because the placeholder itself is 11 characters long
    // and would pass it.
    if (draft.gprsNumber == kPlaceholderGprsNumber)
        return Failure{QStringLiteral("请设置显示屏GPRS编号."), Box::Information};
    if (draft.gprsNumber.size() != kGprsNumberLength)
        return Failure{QStringLiteral("请修改显示屏GPRS编号长度: 11位."), Box::Information};
    return std::nullopt;
}
