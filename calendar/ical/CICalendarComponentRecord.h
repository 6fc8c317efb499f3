// iCal::CICalendarComponentRecord: what a calendar remembers of an added or changed component.
#pragma once

#include <cstdint>

#include "cdstring.h"

namespace iCal {

// Holds a component's identifying values together with what happened to it, so they can be read
// without the component itself. The constructor fills everything and there are no setters; the
// string getters return references that last only as long as the record.
class CICalendarComponentRecord {
 public:
  enum EAction : int32_t { eAdded = 1, eChanged = 2 };

  // The action is stored as given, without a check against EAction.
  CICalendarComponentRecord(int32_t action, const cdstring& uid, int32_t sequence, const cdstring& rurl,
                            const cdstring& etag)
      : mAction(action), mUID(uid), mSequence(sequence), mRURL(rurl), mETag(etag) {}
  virtual ~CICalendarComponentRecord() = default;

  int32_t GetAction() const { return mAction; }
  const cdstring& GetUID() const { return mUID; }
  int32_t GetSequence() const { return mSequence; }
  const cdstring& GetRURL() const { return mRURL; }
  const cdstring& GetETag() const { return mETag; }

 private:
  int32_t mAction;
  cdstring mUID;
  int32_t mSequence;
  cdstring mRURL;
  cdstring mETag;
};

}  // namespace iCal
