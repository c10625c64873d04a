#pragma once

/**
 * What the user asks of the picture beyond the profile: black bars cropped, how fields and
 * film cadence are treated, and the filters that change the picture. Each one that changes
 * the picture means it is converted, not copied.
 */
struct PictureChoices
{
    /// None: the frame as it is. Automatic: bars found by measuring are cropped where the
    /// picture is converted anyway. Always: bars found are cropped, converting the picture.
    /// Custom: the four numbers below, in pixels of the stored picture.
    enum class Crop { None, Automatic, Always, Custom };
    Crop crop = Crop::None;
    int cropTop = 0;
    int cropBottom = 0;
    int cropLeft = 0;
    int cropRight = 0;

    /// Auto: decided from the picture itself (fields, telecined film); Off: left as it is;
    /// Deinterlace and Detelecine: done whatever the picture says.
    enum class Interlacing { Auto, Off, Deinterlace, Detelecine };
    Interlacing interlacing = Interlacing::Auto;

    enum class Strength { Off, Light, Medium, Strong };
    Strength denoise = Strength::Off;
    Strength sharpen = Strength::Off;
    int rotate = 0; ///< clockwise: 0, 90, 180 or 270
    enum class Flip { None, Horizontal, Vertical };
    Flip flip = Flip::None;
    bool grayscale = false;

    /// A filter the user turned on (crop and interlacing are decided apart).
    bool filters() const
    {
        return denoise != Strength::Off || sharpen != Strength::Off || rotate != 0 ||
               flip != Flip::None || grayscale;
    }

    bool operator==(const PictureChoices &) const = default;
};
