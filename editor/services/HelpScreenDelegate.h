#pragma once

#include "platform/foundation/Value.h"

namespace skemo::editor {

// What the help screen asks of the editor: the attachments and diagnostics of the feedback mail.
class HelpScreenDelegate {
public:
    virtual ~HelpScreenDelegate() = default;
    virtual base::Dictionary getMailData() = 0;
};

}  // namespace skemo::editor
