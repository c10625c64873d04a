#pragma once

#include <QString>

/**
 * What looking at a source's picture found, kept with the entry once measured and read by
 * every plan made for it after: where the black bars end, and how its frames are made of
 * fields. Unmeasured until a measurement says otherwise.
 */
struct PictureMeasures
{
    /// The picture inside the bars, in pixels of the stored picture; valid once measured.
    struct CropBox
    {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        bool measured = false;
        bool empty() const { return top == 0 && bottom == 0 && left == 0 && right == 0; }
    };
    CropBox bars;

    /// Progressive: whole frames; Interlaced: fields to be made whole; Telecined: film with
    /// repeated fields, to be restored to its own rate; Mixed: fields in places.
    enum class Fields { Unknown, Progressive, Interlaced, Telecined, Mixed };
    Fields fields = Fields::Unknown;
};
