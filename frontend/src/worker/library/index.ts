// The subject library's recipes, one module per subject.
import './measuring_tape';
import './energy_flame';
import './lenacapavir_vial';
import './daily_prevention_pill_blister';
import './wall_calendar_page';
import './price_tag_with_coins';
import './sound_waves';
import './hen_egg';
import './sky_light_sun_and_moon';
import './incandescent_light_bulb';
import './speaker_volume_knob';
import './treat_dispensing_ball';
import './ice_cream_scoop_on_cone';
import './ripe_mango';
import './indian_rupee_coin';
import './rope_tug_toy';
