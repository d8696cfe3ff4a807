/*
 * Converts rows of pixel samples from one layout (colour scheme, bits per sample, samples per
 * pixel) to another, and builds palettes. The setters store the layout and mark it changed;
 * ConvertRow then has PrepareConversion pick one row converter, kept as a member pointer, before
 * calling it. Converters visit only the target pixels an interlace mask selects while reading
 * source samples in sequence. They share the gamma table from SetGamma, the YCbCr tables from
 * CreateYCbCrLookup and the source and target option sets. Failures throw EColorConversionError
 * through Error.
 */
#include "skin/paint/kvPNG_ColorManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Messages handed to Error, which throws them as EColorConversionError.
const wchar_t* const SInvalidBPS = L"Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
const wchar_t* const SInvalidSPP = L"Sample count per pixel does not correspond to the given color scheme.";
const wchar_t* const SIndexedNotSupported =
    L"Conversion between indexed and non-indexed pixel formats is not supported.";
const wchar_t* const SConversionFailed = L"Color conversion failed. Could not find a proper method.";

// The widths accepted for both source and target bits per sample; any other value is refused
// before state changes.
bool ValidWidth(uint8_t Value)
{
    return Value == 1 || Value == 2 || Value == 4 || Value == 8 || Value == 16;
}

bool IsRGBFamily(TColorScheme S) { return S == csRGB || S == csRGBA; }
bool IsBGRFamily(TColorScheme S) { return S == csBGR || S == csBGRA; }
bool IsColorTarget(TColorScheme S) { return IsRGBFamily(S) || IsBGRFamily(S); }
// Schemes whose pixels carry an alpha sample; PrepareConversion turns this into the coAlpha option
// the converters read.
bool HasAlpha(TColorScheme S) { return S == csGA || S == csRGBA || S == csBGRA; }

// 16-bit samples are read and written byte by byte: row buffers carry a
// leading filter byte, so their words are not aligned.
inline uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
// Word takes the first byte as the low byte and SwappedWord takes it as the high one: bytes 0x12,
// 0x34 give 0x3412 and 0x1234. PutWord writes in Word's order, so reading with SwappedWord and
// writing with PutWord makes the two bytes of a sample trade places.
inline uint16_t SwappedWord(const uint8_t* P) { return uint16_t(P[0] << 8 | P[1]); }
inline void PutWord(uint8_t* P, uint16_t V)
{
    P[0] = uint8_t(V);
    P[1] = uint8_t(V >> 8);
}
inline uint16_t Swap16(uint16_t V) { return uint16_t(V << 8 | V >> 8); }
// Both truncate: Scale16(0x8000) is 127 and Widen8(128) is 32896, while 0 and the top values map
// to each other exactly.
inline uint8_t Scale16(uint16_t V) { return uint8_t(MulDiv16(V, 255, 65535)); }
inline uint16_t Widen8(uint8_t V) { return MulDiv16(V, 65535, 255); }

// Calls F(X) for each target pixel X that the mask gives the next source
// pixel, in order; the others are left alone.  Only the taken pixels are
// visited, so an interlace pass costs what it converts.
template <class F>
inline void ForEachTaken(uint32_t Count, uint8_t Mask, F Take)
{
    // A full mask takes every pixel without building the position list.
    if (Mask == 0xFF) {
        for (uint32_t x = 0; x < Count; ++x)
            Take(x);
        return;
    }
    // at lists the positions within each group of eight that the mask selects, bit 0x80 being the
    // first; mask 0x88 gives {0, 4}, so with Count 10 the calls are for 0, 4 and 8 and the walk
    // stops at 12. A zero mask visits nothing.
    uint32_t at[8];
    int n = 0;
    for (uint32_t b = 0; b < 8; ++b)
        if (Mask & (0x80 >> b))
            at[n++] = b;
    for (uint32_t group = 0; group < Count; group += 8)
        for (int k = 0; k < n; ++k) {
            const uint32_t x = group + at[k];
            // Positions come in rising order, so the first one past Count ends the whole walk.
            if (x >= Count)
                return;
            Take(x);
        }
}

// The component converters: one sample in, one target sample out.
enum TComponentKind { ckNoConvert8, ckGamma, ckScale, ckScaleGamma, ckSwapScale, ckSwapScaleGamma };

// Kind picks the conversion and Gamma points at a table of 256 byte levels; only the gamma kinds
// read it, after any 16-bit value has been scaled to a byte.
struct TComponent8 {
    TComponentKind Kind;
    const uint8_t* Gamma;
    // Value is a byte for the 8-bit kinds and a native word for the others.
    uint8_t operator()(uint16_t Value) const
    {
        switch (Kind) {
        case ckNoConvert8: return uint8_t(Value);
        // The low byte alone indexes the table, so the index stays within 0 to 255.
        case ckGamma: return Gamma[Value & 0xFF];
        case ckScale: return Scale16(Value);
        case ckScaleGamma: return Gamma[Scale16(Value)];
        case ckSwapScale: return Scale16(Swap16(Value));
        case ckSwapScaleGamma: return Gamma[Scale16(Swap16(Value))];
        }
        // Reached only for a Kind outside the enumeration.
        return 0;
    }
};

// Chooses a 16-bit kind: each one scales to a byte, Swap first reverses the word, and Gamma then
// passes the byte through the table.
TComponentKind Kind16(bool Gamma, bool Swap)
{
    if (Gamma)
        return Swap ? ckSwapScaleGamma : ckScaleGamma;
    return Swap ? ckSwapScale : ckScale;
}

// Reads packed values of 1 to 8 bits, most significant bits first.
struct TPackedReader {
    const uint8_t* P;
    int Bits;
    int Shift;
    // Shift is the right shift of the next value in the current byte; for 2 bits it runs 6, 4, 2,
    // 0, then moves to the next byte and restarts at 6. Callers use it only when the source is not
    // 16 bits, so values never straddle bytes.
    TPackedReader(const uint8_t* Data, int ABits) : P(Data), Bits(ABits), Shift(8 - ABits) {}
    unsigned Next()
    {
        unsigned v = (*P >> Shift) & ((1u << Bits) - 1);
        Shift -= Bits;
        if (Shift < 0) {
            Shift = 8 - Bits;
            ++P;
        }
        return v;
    }
};

// Writes value V at packed position Index, keeping the other bits of the byte.
inline void PutPacked(uint8_t* Target, uint32_t Index, int Bits, unsigned V)
{
    // Position 5 at 2 bits is bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 0x30. Only the masked bits
    // change, so pixels of other interlace passes already in the byte survive.
    const uint32_t bit = Index * uint32_t(Bits);
    const int shift = 8 - Bits - int(bit & 7);
    const unsigned mask = ((1u << Bits) - 1) << shift;
    uint8_t& b = Target[bit >> 3];
    b = uint8_t((b & ~mask) | ((V << shift) & mask));
}

// The painting layer has an int ClampByte of its own; this one stays here.
uint8_t ClampByte(int Value)
{
    // Clamps colour model results, which may fall outside 0 to 255, to a byte.
    return Value < 0 ? 0 : Value > 255 ? 255 : uint8_t(Value);
}

} // namespace

// Scales Number by Numerator / Denominator with truncation; the product of two 16-bit values fits
// in 32 bits, a zero Denominator gives 0, and the quotient is cut to 16 bits.
uint16_t MulDiv16(uint16_t Number, uint16_t Numerator, uint16_t Denominator)
{
    if (Denominator == 0)
        return 0;
    return uint16_t(uint32_t(Number) * Numerator / Denominator);
}

// ---------------------------------------------------------------------------
TColorManager::TColorManager()
{
    // Fills the gamma table from the bit widths held at this point; the width setters do not
    // rebuild it, so SetGamma has to be called again after they change for the table to follow.
    SetGamma(1.0f, 2.2f);
}

void TColorManager::Error(const UnicodeString& Msg)
{
    // Never returns; ConvertRow and PrepareConversion rely on that, and a throw from a setter
    // leaves the old value in place.
    throw EColorConversionError(Msg);
}

void TColorManager::SetSourceBitsPerSample(uint8_t Value)
{
    if (!ValidWidth(Value))
        Error(SInvalidBPS);
    // The changed flag is only set on a real change, so repeating a value does not make the next
    // ConvertRow prepare again.
    if (Value != FSourceBPS)
        FSourceBPS = Value, FChanged = true;
}

void TColorManager::SetTargetBitsPerSample(uint8_t Value)
{
    if (!ValidWidth(Value))
        Error(SInvalidBPS);
    if (Value != FTargetBPS)
        FTargetBPS = Value, FChanged = true;
}

void TColorManager::SetSourceSamplesPerPixel(uint8_t Value)
{
    // One to four samples are accepted; whether the count suits the scheme is not checked by this
    // setter.
    if (Value < 1 || Value > 4)
        Error(SInvalidSPP);
    if (Value != FSourceSPP)
        FSourceSPP = Value, FChanged = true;
}

void TColorManager::SetTargetSamplesPerPixel(uint8_t Value)
{
    if (Value < 1 || Value > 4)
        Error(SInvalidSPP);
    if (Value != FTargetSPP)
        FTargetSPP = Value, FChanged = true;
}

void TColorManager::SetSourceColorScheme(TColorScheme Value)
{
    // Schemes are not checked here; a mix that cannot be converted is refused by PrepareConversion
    // when ConvertRow next runs.
    if (Value != FSourceScheme)
        FSourceScheme = Value, FChanged = true;
}

void TColorManager::SetTargetColorScheme(TColorScheme Value)
{
    if (Value != FTargetScheme)
        FTargetScheme = Value, FChanged = true;
}

void TColorManager::SetGamma(float MainGamma, float DisplayGamma)
{
    // Non-positive gammas fall back to 1.0 and 2.2, which also keeps the exponent finite.
    FMainGamma = MainGamma > 0 ? MainGamma : 1.0f;
    FDisplayGamma = DisplayGamma > 0 ? DisplayGamma : 2.2f;
    // Each level is raised to 1 / (main × display); with the defaults the exponent is about
    // 0.4545, so for 8-bit source and target level 128 becomes round(255 × (128/255)^0.4545) =
    // 186. Widths of 8 bits and more use the byte range, since 16-bit samples are scaled to bytes
    // before the lookup. The changed flag is not touched; converters read the table directly.
    const double e = 1.0 / (double(FMainGamma) * double(FDisplayGamma));
    const int sourceHigh = FSourceBPS >= 8 ? 255 : (1 << FSourceBPS) - 1;
    const int targetHigh = FTargetBPS >= 8 ? 255 : (1 << FTargetBPS) - 1;
    for (int i = 0; i <= sourceHigh; ++i)
        FGammaTable[i] = uint8_t(std::nearbyint(targetHigh * std::pow(double(i) / sourceHigh, e)));
    // Values above the source's range cannot come from this table's samples;
    // they read the top value rather than what an earlier call left there.
    for (int i = sourceHigh + 1; i < 256; ++i)
        FGammaTable[i] = uint8_t(targetHigh);
}

int TColorManager::GetPixelFormat(int Index) const
{
    // Index 0 reads the source layout, any other value the target.
    const int spp = Index == 0 ? FSourceSPP : FTargetSPP;
    const int bps = Index == 0 ? FSourceBPS : FTargetBPS;
    // Gives bits per pixel for a matching layout: one sample of 2 to 4 bits gives 4, three samples
    // of up to 5 bits give 15 and of more give 24; 0 means no match, as for two samples.
    switch (spp) {
    case 1:
        if (bps == 1)
            return 1;
        if (bps >= 2 && bps <= 4)
            return 4;
        if (bps >= 8 && bps <= 16)
            return 8;
        return 0;
    case 3: return bps >= 1 && bps <= 5 ? 15 : 24;
    case 4: return bps >= 8 ? 32 : 0;
    default: return 0;
    }
}

void TColorManager::PrepareConversion()
{
    // Cleared first, so a mix no case handles leaves it null and ConvertRow raises
    // SConversionFailed.
    FRowConversion = nullptr;
    // Grey counts with indexed data: csGA only as a source, csG on both sides. A throw at the
    // check below leaves the changed flag set, so each later ConvertRow prepares and throws again.
    const bool sourceIndexed = FSourceScheme == csIndexed || FSourceScheme == csG || FSourceScheme == csGA;
    const bool targetIndexed = FTargetScheme == csIndexed || FTargetScheme == csG;
    // Grey may also become colour pixels (grey with a transparent level of
    // 16 bits gets its alpha that way); every other mix of indexed and
    // colour is refused.
    const bool grayToColor = FSourceScheme == csG && IsColorTarget(FTargetScheme);
    if (sourceIndexed != targetIndexed && !grayToColor)
        Error(SIndexedNotSupported);
    // The alpha option follows the schemes on every preparation, replacing whatever the caller
    // set; other options such as byte swapping and gamma stay as the caller left them.
    if (HasAlpha(FSourceScheme))
        SourceOptions.Include(coAlpha);
    else
        SourceOptions.Exclude(coAlpha);
    if (HasAlpha(FTargetScheme))
        TargetOptions.Include(coAlpha);
    else
        TargetOptions.Exclude(coAlpha);

    const bool toRGB = IsRGBFamily(FTargetScheme), toBGR = IsBGRFamily(FTargetScheme);
    // Colour sources need an RGB- or BGR-family target; any other target leaves no converter.
    auto pick = [&](TConversionMethod RGB, TConversionMethod BGR) {
        FRowConversion = toRGB ? RGB : toBGR ? BGR : nullptr;
    };
    switch (FSourceScheme) {
    case csIndexed:
        // The 16-bit converters handle whole words, the 8-bit one packed levels of 1 to 8 bits.
        if (FSourceBPS == 16 && FTargetBPS == 16)
            FRowConversion = &TColorManager::RowConvertIndexedBoth16;
        else if (FSourceBPS == 16)
            FRowConversion = &TColorManager::RowConvertIndexedSource16;
        else if (FTargetBPS == 16)
            FRowConversion = &TColorManager::RowConvertIndexedTarget16;
        else
            FRowConversion = &TColorManager::RowConvertIndexed8;
        break;
    case csG:
    case csGA:
        if (grayToColor) {
            // Grey becomes colour only as 8-bit colour samples from 8- or 16-bit grey; other
            // widths leave no converter.
            if (FTargetBPS == 8 && (FSourceBPS == 8 || FSourceBPS == 16))
                FRowConversion = &TColorManager::RowConvertGray2Color;
        } else if (FSourceScheme == csGA) {
            // Grey with alpha needs 8 or 16 bits on both sides; RowConvertGray then drops the
            // alpha sample.
            if ((FSourceBPS == 8 || FSourceBPS == 16) && (FTargetBPS == 8 || FTargetBPS == 16))
                FRowConversion = &TColorManager::RowConvertGray;
        } else if (FSourceBPS == 16 || FTargetBPS == 16) {
            // With a 16-bit side the other side must be at least 8 bits; valid widths make that 8
            // or 16.
            if (FSourceBPS >= 8 && FTargetBPS >= 8)
                FRowConversion = &TColorManager::RowConvertGray;
        } else {
            // Grey levels of up to 8 bits are indexes of a grey ramp.
            FRowConversion = &TColorManager::RowConvertIndexed8;
        }
        break;
    case csRGB:
    case csRGBA: pick(&TColorManager::RowConvertRGB2RGB, &TColorManager::RowConvertRGB2BGR); break;
    case csBGR:
    case csBGRA: pick(&TColorManager::RowConvertBGR2RGB, &TColorManager::RowConvertBGR2BGR); break;
    case csCMYK: pick(&TColorManager::RowConvertCMYK2RGB, &TColorManager::RowConvertCMYK2BGR); break;
    case csCIELab: pick(&TColorManager::RowConvertCIELAB2RGB, &TColorManager::RowConvertCIELAB2BGR); break;
    case csYCbCr:
        // The lookup tables are rebuilt here from FYCbCrCoefficients as they stand at preparation.
        CreateYCbCrLookup();
        pick(&TColorManager::RowConvertYCbCr2RGB, &TColorManager::RowConvertYCbCr2BGR);
        break;
    case csPhotoYCC:
        CreateYCbCrLookup();
        pick(&TColorManager::RowConvertPhotoYCC2RGB, &TColorManager::RowConvertPhotoYCC2BGR);
        break;
    case csCMY:
    // These schemes get no converter, so ConvertRow refuses them.
    case csUnknown: break;
    }
    // Reached only when nothing threw, so the converter matches the current layout until a setter
    // changes it.
    FChanged = false;
}

void TColorManager::CreateYCbCrLookup()
{
    // Red is Y + f1 × Cr, blue Y + f3 × Cb and green Y - f2 × Cr - f4 × Cb, each product tabulated
    // for all 256 byte values. For example, with kr 0.299 f1 is 1.402, and a Cr byte of 228 gives
    // a red offset of round(140.2) = 140.
    const double kr = FYCbCrCoefficients[0], kg = FYCbCrCoefficients[1], kb = FYCbCrCoefficients[2];
    const double f1 = 2 - 2 * kr, f2 = kr * f1 / kg, f3 = 2 - 2 * kb, f4 = kb * f3 / kg;
    const bool photo = FSourceScheme == csPhotoYCC;
    // assign resizes and zeroes each table, so the byte indexes used below and by the models stay
    // in range.
    FCrToRedTable.assign(256, 0);
    FCbToBlueTable.assign(256, 0);
    FCrToGreenTable.assign(256, 0);
    FCbToGreenTable.assign(256, 0);
    for (int i = 0; i < 256; ++i) {
        // Chroma is centred at 128 for YCbCr, and at 137 for Cr and 156 for Cb for csPhotoYCC.
        const double cr = photo ? i - 137 : i - 128;
        const double cb = photo ? i - 156 : i - 128;
        FCrToRedTable[i] = int(std::nearbyint(f1 * cr));
        FCbToBlueTable[i] = int(std::nearbyint(f3 * cb));
        FCrToGreenTable[i] = -int(std::nearbyint(f2 * cr));
        FCbToGreenTable[i] = -int(std::nearbyint(f4 * cb));
    }
}

// Source holds one pointer per plane, Planes of them, or a single pointer for interleaved samples;
// Target receives the pixels Mask selects out of Count.
void TColorManager::ConvertRow(const void* const* Source, int Planes, void* Target, uint32_t Count, uint8_t Mask)
{
    // Preparation is lazy: it runs on the first row after any setter changed the layout.
    if (FChanged)
        PrepareConversion();
    // Error throws, so the call below is only reached with a converter.
    if (!FRowConversion)
        Error(SConversionFailed);
    (this->*FRowConversion)(Source, Planes, static_cast<uint8_t*>(Target), Count, Mask);
}

// ---------------------------------------------------------------------------
// Palette indexes and grey levels.
void TColorManager::RowConvertIndexed8(const void* const* Source, int, uint8_t* Target, uint32_t Count,
                                       uint8_t Mask)
{
    const uint8_t* src = static_cast<const uint8_t*>(Source[0]);
    // Same width and a full mask means the row is copied; (Count × bits + 7) / 8 rounds up to
    // whole bytes, so 10 pixels at 2 bits copy 3 bytes.
    if (FSourceBPS == FTargetBPS && Mask == 0xFF) {
        std::memcpy(Target, src, (size_t(Count) * FSourceBPS + 7) / 8);
        return;
    }
    // Otherwise each level is rescaled to the target range: a 2-bit level 2 becomes 2 × 15 / 3 =
    // 10 at 4 bits, and a 1-bit 1 becomes 255 at 8 bits.
    const uint16_t sourceHigh = uint16_t((1u << FSourceBPS) - 1), targetHigh = uint16_t((1u << FTargetBPS) - 1);
    TPackedReader reader(src, FSourceBPS);
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        PutPacked(Target, X, FTargetBPS, MulDiv16(uint16_t(reader.Next()), targetHigh, sourceHigh));
    });
}

void TColorManager::RowConvertIndexedBoth16(const void* const* Source, int, uint8_t* Target, uint32_t Count,
                                            uint8_t Mask)
{
    const uint8_t* src = static_cast<const uint8_t*>(Source[0]);
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    // Without swapping or masking the words are copied as they are; otherwise each word is read in
    // the source's order and written low byte first, which with coNeedByteSwap reverses its bytes.
    if (Mask == 0xFF && !swap) {
        std::memcpy(Target, src, size_t(Count) * 2);
        return;
    }
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        PutWord(Target + 2 * X, swap ? SwappedWord(src) : Word(src));
        src += 2;
    });
}

void TColorManager::RowConvertIndexedSource16(const void* const* Source, int, uint8_t* Target, uint32_t Count,
                                              uint8_t Mask)
{
    const uint8_t* src = static_cast<const uint8_t*>(Source[0]);
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const uint16_t targetHigh = uint16_t((1u << FTargetBPS) - 1);
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        // Source words are scaled to the target range, 0x8000 becoming 127 at 8 bits; targets here
        // are below 16 bits, so PutPacked applies.
        PutPacked(Target, X, FTargetBPS, MulDiv16(swap ? SwappedWord(src) : Word(src), targetHigh, 65535));
        src += 2;
    });
}

void TColorManager::RowConvertIndexedTarget16(const void* const* Source, int, uint8_t* Target, uint32_t Count,
                                              uint8_t Mask)
{
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const uint16_t sourceHigh = uint16_t((1u << FSourceBPS) - 1);
    TPackedReader reader(static_cast<const uint8_t*>(Source[0]), FSourceBPS);
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        // Levels are widened to the full word: a 4-bit 15 becomes 65535 and 1 becomes 4369. The
        // swap option sets the written byte order here, as there is no source word to reverse.
        const uint16_t v = MulDiv16(uint16_t(reader.Next()), 65535, sourceHigh);
        PutWord(Target + 2 * X, swap ? Swap16(v) : v);
    });
}

void TColorManager::RowConvertGray(const void* const* Source, int, uint8_t* Target, uint32_t Count, uint8_t Mask)
{
    const uint8_t* src = static_cast<const uint8_t*>(Source[0]);
    // With alpha each pixel holds two samples; only the first, the grey level, is converted, so
    // alpha is dropped in every branch.
    const int samples = SourceOptions.Contains(coAlpha) ? 2 : 1;
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    if (FSourceBPS == 8 && FTargetBPS == 8) {
        ForEachTaken(Count, Mask, [&](uint32_t X) { Target[X] = *src, src += samples; });
    } else if (FSourceBPS == 8 && FTargetBPS == 16) {
        // 8-bit levels are widened, 255 to 65535, and written low byte first.
        ForEachTaken(Count, Mask, [&](uint32_t X) { PutWord(Target + 2 * X, Widen8(*src)), src += samples; });
    } else if (FSourceBPS == 16 && FTargetBPS == 8) {
        // No gamma table is applied in this converter; 16-bit levels are only scaled, 0xFFFF to
        // 255.
        const TComponent8 conv{swap ? ckSwapScale : ckScale, FGammaTable};
        ForEachTaken(Count, Mask, [&](uint32_t X) { Target[X] = conv(Word(src)), src += 2 * samples; });
    } else if (FSourceBPS == 16 && FTargetBPS == 16) {
        ForEachTaken(Count, Mask, [&](uint32_t X) {
            PutWord(Target + 2 * X, swap ? SwappedWord(src) : Word(src)), src += 2 * samples;
        });
    }
}

// Grey to 8-bit colour pixels: the level goes into all three colour bytes,
// through the gamma table when asked, as these pixels have no palette to
// carry the gamma; a fourth byte is left as it was.
void TColorManager::RowConvertGray2Color(const void* const* Source, int, uint8_t* Target, uint32_t Count,
                                         uint8_t Mask)
{
    // The same widths PrepareConversion requires; others write nothing.
    if (FTargetBPS != 8 || (FSourceBPS != 8 && FSourceBPS != 16))
        return;
    const uint8_t* src = static_cast<const uint8_t*>(Source[0]);
    const bool gamma = TargetOptions.Contains(coApplyGamma), swap = SourceOptions.Contains(coNeedByteSwap);
    // The source is plain grey, so it advances by one sample; target pixels take 4 bytes when the
    // target has alpha, and that byte is skipped.
    const int bytes = FSourceBPS / 8, targetStep = TargetOptions.Contains(coAlpha) ? 4 : 3;
    const TComponent8 conv{bytes == 1 ? (gamma ? ckGamma : ckNoConvert8) : Kind16(gamma, swap), FGammaTable};
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        uint8_t* t = Target + X * targetStep;
        // A 16-bit level is scaled to a byte before the gamma lookup, so 0xFFFF reads table entry
        // 255.
        t[0] = t[1] = t[2] = conv(bytes == 1 ? *src : Word(src));
        src += bytes;
    });
}

// ---------------------------------------------------------------------------
// RGB and BGR.  SwapOrder reverses the three colour samples.
void TColorManager::ConvertColorRow(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                    uint8_t Mask, bool SwapOrder)
{
    // Alpha is copied only when both sides carry it; with alpha on the target alone its fourth
    // sample is left as it was.
    const bool sourceAlpha = SourceOptions.Contains(coAlpha), targetAlpha = TargetOptions.Contains(coAlpha);
    const bool copyAlpha = sourceAlpha && targetAlpha;
    const bool gamma = TargetOptions.Contains(coApplyGamma), swap = SourceOptions.Contains(coNeedByteSwap);
    const int sb = FSourceBPS / 8, tb = FTargetBPS / 8;
    // Only 8 and 16 bits are handled; other widths write nothing.
    if ((FSourceBPS != 8 && FSourceBPS != 16) || (FTargetBPS != 8 && FTargetBPS != 16))
        return;
    // Interleaved rows come as one plane stepping a whole pixel of 3 or 4 samples; planar rows as
    // one plane per sample, each stepping one sample. At most four planes are read.
    const bool planar = Planes > 1;
    const int sourceStep = planar ? sb : sb * (sourceAlpha ? 4 : 3);
    const int targetStep = tb * (targetAlpha ? 4 : 3);
    const uint8_t* p[4] = {};
    for (int i = 0; i < (planar ? std::min(Planes, 4) : 1); ++i)
        p[i] = static_cast<const uint8_t*>(Source[i]);
    const bool alphaPlane = planar && Planes >= 4;
    auto sample = [&](int Index) -> const uint8_t* {
        return planar ? p[Index] : p[0] + Index * sb;
    };
    // SwapOrder puts the source's third colour sample first and its first sample third; the middle
    // sample stays in place.
    const int first = SwapOrder ? 2 : 0, last = SwapOrder ? 0 : 2;

    // The common case gets loops of its own: 8-bit samples, no gamma.
    if (sb == 1 && tb == 1 && !gamma && !planar) {
        const uint8_t* s = p[0];
        // Whole four-byte pixels are swapped as 32-bit words, loaded with memcpy so alignment does
        // not matter. On a little-endian machine byte 0 is bits 0-7 and byte 2 bits 16-23, and the
        // expression exchanges those while keeping bytes 1 and 3.
        if (Mask == 0xFF && SwapOrder && sourceStep == 4 && targetStep == 4) {
            for (uint32_t i = 0; i < Count; ++i, s += 4, Target += 4) {
                uint32_t v;
                std::memcpy(&v, s, 4);
                v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16; // red and blue change places
                std::memcpy(Target, &v, 4);
            }
            return;
        }
        // Each taken target pixel consumes the next source pixel, so s advances only inside the
        // callback, whatever the mask.
        ForEachTaken(Count, Mask, [&](uint32_t X) {
            uint8_t* t = Target + X * targetStep;
            t[0] = s[first];
            t[1] = s[1];
            t[2] = s[last];
            if (copyAlpha)
                t[3] = s[3];
            s += sourceStep;
        });
        return;
    }

    // Colour samples go through the gamma table when asked, alpha never does; both scale 16-bit
    // samples to bytes with the swap option applied.
    const TComponent8 conv{sb == 1 ? (gamma ? ckGamma : ckNoConvert8) : Kind16(gamma, swap), FGammaTable};
    const TComponent8 alphaConv{sb == 1 ? ckNoConvert8 : Kind16(false, swap), FGammaTable};
    auto read = [&](const uint8_t* S) -> uint16_t { return sb == 1 ? *S : Word(S); };
    auto put = [&](uint8_t* T, const uint8_t* S, bool IsAlpha) {
        // Three paths: to 8 bits through the converters, 8 to 16 by widening, and 16 to 16 as a
        // raw word, where no gamma is applied and only the byte swap can change it.
        if (tb == 1) {
            *T = IsAlpha ? alphaConv(read(S)) : conv(read(S));
        } else if (sb == 1) {
            // 8 -> 16: the 8-bit result widened, in the source's byte order.
            const uint16_t w = Widen8(IsAlpha ? *S : conv(*S));
            PutWord(T, swap ? Swap16(w) : w);
        } else {
            PutWord(T, swap ? SwappedWord(S) : Word(S));
        }
    };
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        uint8_t* t = Target + X * targetStep;
        put(t, sample(first), false);
        put(t + tb, sample(1), false);
        put(t + 2 * tb, sample(last), false);
        // In planar rows alpha needs a fourth plane.
        if (copyAlpha && (!planar || alphaPlane))
            put(t + 3 * tb, sample(3), true);
        // Each pointer in use moves on by sourceStep; unused ones stay null.
        for (auto& q : p)
            if (q)
                q += sourceStep;
    });
}

// The four RGB/BGR entry points differ only in SwapOrder, which is set exactly when source and
// target families differ.
void TColorManager::RowConvertRGB2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                      uint8_t Mask)
{
    ConvertColorRow(Source, Planes, Target, Count, Mask, true);
}

void TColorManager::RowConvertRGB2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                      uint8_t Mask)
{
    ConvertColorRow(Source, Planes, Target, Count, Mask, false);
}

void TColorManager::RowConvertBGR2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                      uint8_t Mask)
{
    ConvertColorRow(Source, Planes, Target, Count, Mask, false);
}

void TColorManager::RowConvertBGR2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                      uint8_t Mask)
{
    ConvertColorRow(Source, Planes, Target, Count, Mask, true);
}

// ---------------------------------------------------------------------------
// Colour models.  A model turns the samples of one pixel (native words for
// 16-bit sources, already in machine byte order) into red, green and blue.
namespace {

// Colour model results before clamping; they may fall outside 0 to 255.
struct TRGB {
    int R, G, B;
};

struct TSourceSamples {
    uint16_t S[4];
    bool Wide; // 16-bit samples
    // Byte brings a 16-bit sample to the byte range, 0xFFFF to 255, so byte-level models work on
    // either width.
    uint8_t Byte(int i) const { return Wide ? Scale16(S[i]) : uint8_t(S[i]); }
};

} // namespace

template <class Model>
void TColorManager::ConvertModelRow(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                    uint8_t Mask, bool BGR, Model model)
{
    if ((FSourceBPS != 8 && FSourceBPS != 16) || (FTargetBPS != 8 && FTargetBPS != 16))
        return;
    const int sb = FSourceBPS / 8, tb = FTargetBPS / 8;
    const bool planar = Planes > 1, swap = SourceOptions.Contains(coNeedByteSwap);
    // Source samples per pixel, held to 1 to 4, set how many samples are read per pixel; in planar
    // rows a sample without a plane reads as 0.
    const int n = std::max<int>(1, std::min<int>(FSourceSPP, 4));
    const int sourceStep = planar ? sb : sb * n;
    const int targetStep = tb * (TargetOptions.Contains(coAlpha) ? 4 : 3);
    const uint8_t* p[4] = {};
    for (int i = 0; i < (planar ? std::min(Planes, 4) : 1); ++i)
        p[i] = static_cast<const uint8_t*>(Source[i]);
    ForEachTaken(Count, Mask, [&](uint32_t X) {
        // Samples are brought to machine byte order here, so models see native words.
        TSourceSamples s{{}, sb == 2};
        for (int i = 0; i < n; ++i) {
            const uint8_t* q = planar ? (i < Planes ? p[i] : nullptr) : p[0] + i * sb;
            if (q)
                s.S[i] = sb == 1 ? *q : swap ? SwappedWord(q) : Word(q);
        }
        const TRGB c = model(s);
        // Results are clamped to bytes and, for 16-bit targets, widened; models add no gamma, and
        // a fourth target sample is never written.
        const int out[3] = {BGR ? c.B : c.R, c.G, BGR ? c.R : c.B};
        uint8_t* t = Target + X * targetStep;
        for (int i = 0; i < 3; ++i) {
            const uint8_t v = ClampByte(out[i]);
            if (tb == 1)
                t[i] = v;
            else
                PutWord(t + 2 * i, Widen8(v));
        }
        for (auto& q : p)
            if (q)
                q += sourceStep;
    });
}

namespace {

// In 8 bits each channel is 255 - x - k + x × k / 255, close to (255 - x)(255 - k) / 255: x 100
// and k 50 give 255 - 150 + 19 = 124. In 16 bits the combined coverage x + k - x × k / 65535,
// capped at 65535, is scaled to a byte and taken from 255.
TRGB CMYKModel(const TSourceSamples& s)
{
    auto channel = [&](int X) {
        const uint16_t x = s.S[X], k = s.S[3];
        if (!s.Wide)
            return int(ClampByte(255 - x - k + MulDiv16(x, k, 255)));
        const int sum = std::min(65535, x + k - MulDiv16(x, k, 65535));
        return int(ClampByte(255 - MulDiv16(uint16_t(sum), 255, 65535)));
    };
    return {channel(0), channel(1), channel(2)};
}

} // namespace

void TColorManager::RowConvertCMYK2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                       uint8_t Mask)
{
    ConvertModelRow(Source, Planes, Target, Count, Mask, true, CMYKModel);
}

void TColorManager::RowConvertCMYK2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                       uint8_t Mask)
{
    ConvertModelRow(Source, Planes, Target, Count, Mask, false, CMYKModel);
}

void TColorManager::RowConvertCIELAB2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                         uint8_t Mask)
{
    // RowConvertCIELAB2RGB forwards here; the target scheme, not the entry point, picks the order.
    const bool byteRange = SourceOptions.Contains(coLabByteRange);
    const bool chromaOffset = SourceOptions.Contains(coLabChromaOffset);
    auto model = [=](const TSourceSamples& s) -> TRGB {
        // L is read as a byte, 16-bit samples scaled first; with coLabByteRange a 0 to 255 range
        // becomes 0 to 100.
        double l = s.Byte(0);
        if (byteRange)
            l /= 2.55;
        // With coLabChromaOffset a and b are stored with 128 added, so 200 means 72; otherwise the
        // byte is a signed value and 200 means -56.
        const double a = chromaOffset ? s.Byte(1) - 128.0 : double(int8_t(s.Byte(1)));
        const double b = chromaOffset ? s.Byte(2) - 128.0 : double(int8_t(s.Byte(2)));
        double x, y, z;
        // Dark levels use the linear segment; above it y is the cube of (L + 16) / 116, with x and
        // z offset from it by a / 500 and b / 200.
        if (l < 7.9996) {
            y = l / 903.3;
            x = y + a / 3893.5;
            z = y - b / 1557.4;
        } else {
            const double f = (l + 16) / 116;
            x = std::pow(f + a / 500, 3);
            y = f * f * f;
            z = std::pow(f - b / 200, 3);
        }
        auto level = [](double v) { return int(std::nearbyint(v * 255)); };
        // The matrix turns x, y and z into levels scaled by 255: L 100 with a and b 0 gives x = y
        // = z = 1 and red 0.999 × 255, rounded to 255. No transfer curve is applied.
        return {level(2.998 * x - 1.458 * y - 0.541 * z), level(-0.952 * x + 1.893 * y + 0.059 * z),
                level(0.099 * x - 0.198 * y + 1.099 * z)};
    };
    ConvertModelRow(Source, Planes, Target, Count, Mask, FTargetScheme != csRGB && FTargetScheme != csRGBA, model);
}

void TColorManager::RowConvertCIELAB2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                         uint8_t Mask)
{
    RowConvertCIELAB2BGR(Source, Planes, Target, Count, Mask);
}

void TColorManager::RowConvertYCbCr2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                        uint8_t Mask)
{
    auto model = [this](const TSourceSamples& s) -> TRGB {
        // 16-bit samples are scaled to bytes, so the byte tables serve both widths.
        const int y = s.Byte(0), cb = s.Byte(1), cr = s.Byte(2);
        return {y + FCrToRedTable[cr], y + FCbToGreenTable[cb] + FCrToGreenTable[cr], y + FCbToBlueTable[cb]};
    };
    ConvertModelRow(Source, Planes, Target, Count, Mask, FTargetScheme != csRGB && FTargetScheme != csRGBA, model);
}

void TColorManager::RowConvertYCbCr2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                        uint8_t Mask)
{
    // Forwards; the order comes from the target scheme.
    RowConvertYCbCr2BGR(Source, Planes, Target, Count, Mask);
}

void TColorManager::RowConvertPhotoYCC2BGR(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                           uint8_t Mask)
{
    auto model = [this](const TSourceSamples& s) -> TRGB {
        // Byte samples index the tables directly.
        if (!s.Wide) {
            const int y = s.S[0], cb = s.S[1], cr = s.S[2];
            return {y + FCrToRedTable[cr], y + FCbToGreenTable[cb] + FCrToGreenTable[cr], y + FCbToBlueTable[cb]};
        }
        // 16-bit: computed on the 16-bit scale, then brought to bytes.
        const double y = s.S[0] * 1.3584, c1 = double(s.S[1]) - 0x9C9C, c2 = double(s.S[2]) - 0x8989;
        auto level = [](double v) {
            // Each result is clamped to the word range before scaling to a byte.
            const long w = std::lround(std::clamp(v, 0.0, 65535.0));
            return int(Scale16(uint16_t(w)));
        };
        return {level(y + 1.8215 * c2), level(y - 0.9271435 * c2 - 0.4302726 * c1), level(y + 2.2179 * c1)};
    };
    ConvertModelRow(Source, Planes, Target, Count, Mask, FTargetScheme != csRGB && FTargetScheme != csRGBA, model);
}

void TColorManager::RowConvertPhotoYCC2RGB(const void* const* Source, int Planes, uint8_t* Target, uint32_t Count,
                                           uint8_t Mask)
{
    RowConvertPhotoYCC2BGR(Source, Planes, Target, Count, Mask);
}

// ---------------------------------------------------------------------------
// Palettes.
TColorPalette TColorManager::CreateColorPalette(std::initializer_list<const void*> Data,
                                                TRawPaletteFormat DataFormat, uint32_t ColorCount, bool RGB)
{
    // At most 256 colours are read.
    const uint32_t count = std::min<uint32_t>(ColorCount, 256);
    // Built over all 256 entries, so that spreading never reads past the data.
    TColorPalette entries(256);
    const bool gamma = TargetOptions.Contains(coApplyGamma), swap = SourceOptions.Contains(coNeedByteSwap);
    // Each format from pfInterlaced16Triple on counts as 16-bit; such samples are read low byte
    // first, with coNeedByteSwap applied by the converter kind.
    const bool wide = DataFormat >= pfInterlaced16Triple;
    const bool planar = DataFormat == pfPlane8Triple || DataFormat == pfPlane8Quad || DataFormat == pfPlane16Triple ||
                        DataFormat == pfPlane16Quad;
    const bool quad = DataFormat == pfInterlaced8Quad || DataFormat == pfInterlaced16Quad;
    const TComponent8 conv{wide ? Kind16(gamma, swap) : gamma ? ckGamma : ckNoConvert8, FGammaTable};
    const int sampleBytes = wide ? 2 : 1;
    const void* const* ptr = Data.begin();
    const int planes = int(Data.size());
    // With no data, or fewer than three planes for a planar format, a palette of count entries
    // comes back without reading anything.
    if (planes == 0 || (planar && planes < 3))
        return TColorPalette(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t s[3];
        for (int c = 0; c < 3; ++c) {
            // Interleaved entries take 3 samples, or 4 for quad formats with the fourth ignored;
            // planar entries take one sample from each of the first three planes.
            const uint8_t* q = planar ? static_cast<const uint8_t*>(ptr[c]) + i * sampleBytes
                                      : static_cast<const uint8_t*>(ptr[0]) + (i * (quad ? 4 : 3) + c) * sampleBytes;
            s[c] = wide ? Word(q) : *q;
        }
        // 8-bit entries read red first unless RGB; 16-bit ones the other way.
        const bool redFirst = planar || (wide ? RGB : !RGB);
        TPaletteEntry& e = entries[i];
        e.Red = conv(redFirst ? s[0] : s[2]);
        e.Green = conv(s[1]);
        e.Blue = conv(redFirst ? s[2] : s[0]);
    }
    // For targets up to 8 bits whose range differs from the source's, entry k copies source entry
    // k × sourceHigh / targetHigh: a 4-bit source on an 8-bit target gives entries 0 to 16 colour
    // 0, 17 to 33 colour 1, and 255 colour 15. Source indexes past 255 give a default entry.
    const uint32_t sourceHigh = (1u << FSourceBPS) - 1, targetHigh = (1u << FTargetBPS) - 1;
    if (FTargetBPS <= 8 && sourceHigh != targetHigh) {
        TColorPalette spread(targetHigh + 1);
        for (uint32_t k = 0; k <= targetHigh; ++k) {
            const uint32_t from = MulDiv16(uint16_t(k), uint16_t(sourceHigh), uint16_t(targetHigh));
            spread[k] = from < 256 ? entries[from] : TPaletteEntry{};
        }
        return spread;
    }
    // Otherwise only the colours read are kept.
    entries.resize(count);
    return entries;
}

TColorPalette TColorManager::CreateGrayscalePalette(bool MinimumIsWhite)
{
    // Bits per pixel, capped at 8, set the entry count; for 1, 2, 4 or 8 bits step = 255 / upper
    // makes i × step end at exactly 255, as 3 × 85 does for 2 bits.
    const int bits = std::min(FTargetBPS * FTargetSPP, 8);
    const int n = 1 << bits, upper = n - 1, step = 255 / upper;
    const bool gamma = TargetOptions.Contains(coApplyGamma);
    TColorPalette entries(n);
    for (int i = 0; i <= upper; ++i) {
        const uint8_t v = gamma ? FGammaTable[i * step] : uint8_t(i * step);
        // MinimumIsWhite reverses the ramp so index 0 is the brightest; the fourth field is 0.
        entries[MinimumIsWhite ? upper - i : i] = TPaletteEntry{v, v, v, 0};
    }
    return entries;
}
