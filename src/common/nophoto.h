// The member photo that is none: the grey figure the member window shows in
// the picture box of a member without a photo. It is never a photo of its
// own: it is not stored, and one stored by an earlier version reads as none.
#pragma once
#include <QByteArray>

namespace tovel {

// The grey figure as PNG bytes (the same bytes at every call).
QByteArray NoPhotoPicture();
// True when the picture bytes are no photo: empty, or the grey figure.
bool IsNoPhoto(const QByteArray& picture);

} // namespace tovel
